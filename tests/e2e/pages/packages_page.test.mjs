// The packages page: the package graph, the coupling table, the focus
// shares and the planned packages.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { openWorkspace, origin, startApp } from './app.mjs';
import { arranged, drawn, tapNode } from './graph_drawing.mjs';
import { definitionWithLayers, makeWorkspace, readDefinition } from './workspace_fixture.mjs';

let app;
before(async () => (app = await startApp()));
after(() => app.stop());

// Enters the workspace and opens the packages page from the menu.
async function enter(workspace) {
	return openWorkspace(app, workspace, { path: '/packages' });
}

// app -> mid -> core: instabilities 1, 0.5 and 0.
const chain = { app: ['mid'], mid: ['core'], core: [] };

describe('packages page', () => {
	test('draws the package graph; a package opens its page, a layer box does nothing', async () => {
		const definition = definitionWithLayers({ ui: ['app'], domain: ['mid', 'core'] }, ['app', 'mid', 'core']);
		const workspace = makeWorkspace({ members: chain, definition });
		const window = await enter(workspace);
		assert.equal(await window.page.getByRole('tab', { name: 'Tab1' }).getAttribute('aria-selected'), 'true');
		await arranged(window);
		const expected = JSON.parse((await app.harness.invoke('get_workspace_graph_data', { path: workspace })).body);
		const shown = await drawn(window);
		assert.deepEqual(
			shown.nodes.map((node) => node.id),
			expected.nodes.map((node) => node.data.id)
		);
		assert.equal(shown.edges.length, 2);

		await tapNode(window, 'domain');
		await window.settled();
		assert.equal(window.page.url(), `${origin}/packages`);
		assert.equal(window.callsOf('handle_metric_request').length, 0);
		await tapNode(window, 'mid');
		await window.page.waitForURL(`${origin}/packages/mid`);
		await window.close();
	});

	test('the coupling table shows instability with two decimals, and a row opens its package', async () => {
		const workspace = makeWorkspace({
			members: chain,
			definition: definitionWithLayers({}, ['app', 'core', 'mid'])
		});
		const window = await enter(workspace);
		await window.page.getByRole('tab', { name: 'Tab2' }).click();
		await window.page.getByRole('heading', { name: 'Coupling Metrics' }).waitFor();
		const heads = await window.page.locator('thead th').allTextContents();
		assert.deepEqual(heads, ['Package', 'is dependant by', 'Depends upon', 'Instability']);
		const rows = window.page.locator('tbody tr');
		const shown = [];
		for (let index = 0; index < (await rows.count()); index++) {
			const row = rows.nth(index);
			shown.push({
				cells: (await row.locator('td').allTextContents()).map((text) => text.trim()),
				bar: await row.locator('progress').evaluate((bar) => [bar.max, bar.value])
			});
		}
		assert.deepEqual(shown, [
			{ cells: ['app', '0', '1', '1.00'], bar: [1, 1] },
			{ cells: ['core', '1', '0', '0.00'], bar: [1, 0] },
			{ cells: ['mid', '1', '1', '0.50'], bar: [1, 0.5] }
		]);

		await rows.filter({ hasText: 'mid' }).click();
		await window.page.waitForURL(`${origin}/packages/mid`);
		assert.deepEqual(window.callsOf('handle_metric_request')[0].args, { packageName: 'mid', path: workspace });
		await window.close();
	});

	test('the focus shares count the configured packages, 0% each without any', async () => {
		const three = definitionWithLayers({}, ['app', 'core', 'mid']);
		three.packages[0].focus = 'Business';
		three.packages[1].focus = 'Technical';
		three.packages[2].focus = 'Technical';
		three.planned_packages = [{ name: 'later', dependencies: [], focus: 'Business', description: '' }];
		const cases = [
			{ definition: three, shares: { Business: 33, Technical: 67, 'Not specified': 0 } },
			{ definition: definitionWithLayers({}), shares: { Business: 0, Technical: 0, 'Not specified': 0 } }
		];
		for (const { definition, shares } of cases) {
			const window = await enter(makeWorkspace({ members: chain, definition }));
			await window.page.getByRole('tab', { name: 'Tab2' }).click();
			await window.page.getByRole('heading', { name: 'Technology Separation' }).waitFor();
			for (const [name, share] of Object.entries(shares)) {
				const circle = window.page.getByRole('progressbar', { name });
				assert.equal((await circle.textContent()).trim(), `${share}%`, name);
				assert.equal(Math.round(Number(await circle.getAttribute('aria-valuenow'))), share, name);
			}
			await window.close();
		}
	});
});

test('a failing loader shows its status and text on the workspace error page', async () => {
	const workspace = makeWorkspace({ members: chain, definition: definitionWithLayers({}, ['app']) });
	const window = await openWorkspace(app, workspace);
	const broken = () => writeFileSync(join(workspace, 'architecture-def.json'), '{"layers": 1}');
	const packages = window.page.getByRole('list', { name: 'Insights' }).getByRole('link', { name: 'Packages' });

	// The metric command's own text is not shown.
	broken();
	await packages.click();
	await window.page.getByRole('heading', { level: 1, name: '500 Failed to fetch data from the API' }).waitFor();

	writeFileSync(join(workspace, 'architecture-def.json'), JSON.stringify(definitionWithLayers({}, ['app'])));
	await window.page.getByRole('list', { name: 'Insights' }).getByRole('link', { name: 'Workspace' }).click();
	await window.page.waitForURL(`${origin}/overview`);
	const graph = window.gate('get_workspace_graph_data');
	await packages.click();
	await graph.arrived;
	broken();
	graph.open();
	const expected = (await app.harness.invoke('get_workspace_graph_data', { path: workspace })).error;
	await window.page.getByRole('heading', { level: 1, name: `500 Failed to create diagram data: ${expected}` }).waitFor();
	await window.close();
});

describe('planned packages', () => {
	async function planning(definition) {
		const workspace = makeWorkspace({ members: chain, definition });
		const window = await enter(workspace);
		await window.page.getByRole('tab', { name: 'Tab3' }).click();
		await window.page.getByRole('heading', { name: /^Planned Packages/ }).waitFor();
		const dialog = window.page.getByRole('dialog', { name: 'Create new package' });
		return { window, workspace, dialog };
	}

	async function create(window, dialog, name, ticks = []) {
		await window.page.getByRole('button', { name: 'New package' }).click();
		await dialog.getByLabel('Name').fill(name);
		for (const tick of ticks) await dialog.getByRole('checkbox', { name: tick, exact: true }).click();
		await dialog.getByRole('button', { name: 'Create' }).click();
		await dialog.waitFor({ state: 'hidden' });
	}

	const cards = (window) => window.page.getByTestId('planned-package');

	test('are created, deleted by name and stored by the save button', async () => {
		const { window, workspace, dialog } = await planning(definitionWithLayers({}, ['app', 'core', 'mid']));
		await window.page.getByText('No planned packages yet. You can add new packages with the button above.').waitFor();
		assert.equal(await window.page.getByRole('heading', { name: 'Planned Packages (0)' }).count(), 1);

		await create(window, dialog, 'gateway');
		// Ticked in this order, then core unticked: the order of ticking stays.
		await create(window, dialog, 'twin', ['mid', 'core', 'app', 'core']);
		await create(window, dialog, 'twin');
		await window.page.getByRole('heading', { name: 'Planned Packages (3)' }).waitFor();
		assert.deepEqual(await cards(window).locator('span').allTextContents(), ['gateway', 'twin', 'twin']);

		await cards(window).nth(2).getByRole('button', { name: 'Delete' }).click();
		await window.page.getByRole('heading', { name: 'Planned Packages (1)' }).waitFor();
		assert.deepEqual(await cards(window).locator('span').allTextContents(), ['gateway']);
		await create(window, dialog, 'twin', ['mid', 'app']);
		await window.settled();
		assert.deepEqual(readDefinition(workspace).planned_packages, []);

		await window.page.locator('#savebtn').click();
		await window.page.getByText('Changes have been stored successfully.').waitFor();
		assert.deepEqual(readDefinition(workspace).planned_packages, [
			{ name: 'gateway', dependencies: [], focus: null, description: '' },
			{ name: 'twin', dependencies: ['mid', 'app'], focus: null, description: '' }
		]);
		await window.close();
	});

	test('the dialog keeps its entries when closed and starts empty after a tab switch', async () => {
		const { window, dialog } = await planning(definitionWithLayers({}, ['app', 'core']));
		const newPackage = window.page.getByRole('button', { name: 'New package' });
		await newPackage.click();
		await dialog.getByLabel('Name').fill('draft');
		await dialog.getByRole('checkbox', { name: 'core' }).check();
		await dialog.getByRole('button', { name: 'Close' }).click();
		await newPackage.click();
		assert.equal(await dialog.getByLabel('Name').inputValue(), 'draft');
		assert.ok(await dialog.getByRole('checkbox', { name: 'core' }).isChecked());
		await dialog.getByRole('button', { name: 'Close' }).click();

		await window.page.getByRole('tab', { name: 'Tab1' }).click();
		await window.page.getByRole('tab', { name: 'Tab3' }).click();
		await newPackage.click();
		assert.equal(await dialog.getByLabel('Name').inputValue(), '');
		assert.equal(await dialog.getByRole('checkbox', { checked: true }).count(), 0);
		await window.close();
	});

	test('names with quotes, slashes or markup are shown as text', async () => {
		const definition = definitionWithLayers({}, ['app']);
		const name = `<img src=x onerror="window.injected=1">/"q"`;
		definition.planned_packages = [{ name, dependencies: [], focus: null, description: '' }];
		const { window } = await planning(definition);
		assert.equal(await cards(window).locator('span').textContent(), name);
		assert.equal(await window.page.evaluate(() => window.injected), undefined);
		await window.close();
	});
});

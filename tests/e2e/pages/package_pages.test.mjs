// The package page and the single-crate page: the figures, the module
// graph, the drawer "Package Details" and what each page stores.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { chooseCrate, openWorkspace, origin, startApp, waitFor } from './app.mjs';
import { arranged, drawn } from './graph_drawing.mjs';
import { definitionWithLayers, makeCrate, makeWorkspace, manyModules, readDefinition } from './workspace_fixture.mjs';

let app;
before(async () => (app = await startApp()));
after(() => app.stop());

const members = { app: ['core'], core: [] };

// Enters the workspace and shows the coupling table.
async function couplingTable(definition) {
	const workspace = makeWorkspace({ members, definition });
	const window = await openWorkspace(app, workspace, { path: '/packages' });
	await window.page.getByRole('tab', { name: 'Tab2' }).click();
	return { window, workspace, row: (name) => window.page.locator('tbody tr').filter({ hasText: name }) };
}

// Opens the package page through the coupling table.
async function packagePage(definition, name) {
	const { window, workspace, row } = await couplingTable(definition);
	await row(name).click();
	await window.page.waitForURL(`${origin}/packages/${name}`);
	await window.page.getByRole('button', { name: 'Edit' }).waitFor();
	return { window, workspace };
}

async function figures(window) {
	const values = {};
	for (const stat of await window.page.locator('main .stat').all()) {
		values[(await stat.locator('.stat-title').textContent()).trim()] = Number(
			await stat.locator('.stat-value').textContent()
		);
	}
	return values;
}

function drawer(window) {
	return window.page.locator('.drawer-side');
}

async function openDrawer(window) {
	await window.page.getByRole('button', { name: 'Edit' }).click();
	await drawer(window).getByRole('heading', { name: 'Package Details' }).waitFor();
}

describe('package page', () => {
	test("shows the package's figures, breadcrumb and module graph", async () => {
		const { window, workspace } = await packagePage(definitionWithLayers({}, ['app', 'core']), 'app');
		const metrics = JSON.parse((await app.harness.invoke('handle_metric_request', { packageName: 'app', path: workspace })).body);
		const graph = JSON.parse((await app.harness.invoke('handle_graph_request', { packageName: 'app', path: workspace })).body);
		assert.deepEqual(await figures(window), {
			'Lines of Rust Code': metrics.loc,
			Modules: graph.module_amount,
			'Internal dependencies': graph.deps_amount
		});
		assert.ok(metrics.loc > 0);
		await arranged(window);
		assert.deepEqual(
			(await drawn(window)).nodes.map((node) => node.id).sort(),
			graph.cytoscape_data.nodes.map((node) => node.data.id).sort()
		);

		const crumbs = window.page.getByRole('heading', { level: 1 });
		assert.deepEqual(await crumbs.allTextContents(), ['Packages', 'app']);
		// The second crumb is the page shown: following it runs no loader.
		await crumbs.nth(1).getByRole('link').click();
		await window.settled();
		assert.equal(window.callsOf('handle_metric_request').length, 1);
		await crumbs.nth(0).getByRole('link').click();
		await window.page.waitForURL(`${origin}/packages`);
		await window.close();
	});

	test('the drawer edits the configured package, and its save button stores it', async () => {
		const { window, workspace } = await packagePage(definitionWithLayers({}, ['app', 'core']), 'core');
		assert.equal(await drawer(window).isVisible(), false);
		await openDrawer(window);
		const description = drawer(window).getByLabel('Zuständigkeit');
		const focus = drawer(window).getByLabel('Fokus');
		assert.equal(await description.inputValue(), '');
		// Without a focus no option is chosen; the placeholder cannot be.
		assert.equal(await focus.inputValue(), '');
		assert.deepEqual(await focus.locator('option').allTextContents(), ['Select a focus', 'Domain specific', 'Technical']);
		assert.equal(await focus.locator('option').first().isDisabled(), true);

		await description.fill('Holds the "core" <b>rules</b>');
		await focus.selectOption({ label: 'Domain specific' });
		await drawer(window).locator('#savebtn').click();
		await window.page.getByText('Changes have been stored successfully.').waitFor();
		assert.deepEqual(readDefinition(workspace).packages[1], {
			name: 'core',
			dependencies: [],
			focus: 'Business',
			description: 'Holds the "core" <b>rules</b>'
		});

		// The edit lives in the shared definition: the focus shares count it.
		await window.page.locator('[aria-label="close sidebar"]').click();
		await drawer(window).getByRole('heading', { name: 'Package Details' }).waitFor({ state: 'hidden' });
		await window.page.getByRole('list', { name: 'Insights' }).getByRole('link', { name: 'Packages' }).click();
		await window.page.getByRole('tab', { name: 'Tab2' }).click();
		assert.equal((await window.page.getByRole('progressbar', { name: 'Business' }).textContent()).trim(), '50%');
		await window.close();
	});

	test('a package the shared definition does not list gets a stand-in record that is never stored', async () => {
		// The file gains core after the workspace was entered: the page's
		// commands find it, the definition held in memory does not.
		const workspace = makeWorkspace({ members, definition: definitionWithLayers({}, ['app']) });
		const window = await openWorkspace(app, workspace);
		writeFileSync(join(workspace, 'architecture-def.json'), JSON.stringify(definitionWithLayers({}, ['app', 'core'])));
		await window.page.getByRole('list', { name: 'Insights' }).getByRole('link', { name: 'Packages' }).click();
		await window.page.getByRole('tab', { name: 'Tab2' }).click();
		await window.page.locator('tbody tr').filter({ hasText: 'core' }).click();
		await window.page.getByRole('button', { name: 'Edit' }).waitFor();
		await openDrawer(window);
		assert.equal(await drawer(window).getByLabel('Zuständigkeit').inputValue(), 'Single crate: core');
		await drawer(window).getByLabel('Fokus').selectOption({ label: 'Technical' });
		await drawer(window).locator('#savebtn').click();
		await window.page.getByText('Changes have been stored successfully.').waitFor();
		assert.deepEqual(
			readDefinition(workspace).packages.map((record) => record.name),
			['app']
		);
		await window.close();
	});

	test('failing commands show the workspace error page with their status', async () => {
		// The package's folder goes before the metric command, or between it
		// and the graph command.
		for (const { gated, status } of [
			{ gated: 'handle_metric_request', status: 500 },
			{ gated: 'handle_graph_request', status: 400 }
		]) {
			const { window, workspace, row } = await couplingTable(definitionWithLayers({}, ['app', 'core']));
			const gate = window.gate(gated);
			await row('core').click();
			await gate.arrived;
			rmSync(join(workspace, 'core'), { recursive: true });
			gate.open();
			await window.page.getByRole('heading', { level: 1, name: `${status} Failed to fetch data from the API` }).waitFor();
			assert.equal(await window.page.locator('nav').count(), 1);
			await window.close();
		}
	});
});

describe('single-crate page', () => {
	async function cratePage(name) {
		const crate = makeCrate(name, { net: ['util'], util: [] });
		const window = await app.openWindow();
		await chooseCrate(window, crate);
		await window.page.waitForURL(`${origin}/crate/${name}`);
		await window.page.getByRole('button', { name: 'Edit' }).waitFor();
		return { window, crate };
	}

	test("shows the crate's figures and graph; its drawer stores nothing", async () => {
		const { window, crate } = await cratePage('tool');
		const metrics = JSON.parse((await app.harness.invoke('handle_single_crate_metric_request', { path: crate })).body);
		const graph = JSON.parse((await app.harness.invoke('handle_single_crate_graph_request', { path: crate })).body);
		assert.deepEqual(await figures(window), {
			'Lines of Rust Code': metrics.loc,
			Modules: graph.module_amount,
			'Internal dependencies': graph.deps_amount
		});
		assert.equal(graph.module_amount, 3);
		assert.equal(graph.deps_amount, 1);
		assert.deepEqual(await window.page.getByRole('heading', { level: 1 }).allTextContents(), ['tool']);

		await openDrawer(window);
		const description = drawer(window).getByLabel('Description');
		assert.equal(await description.inputValue(), 'Single crate: tool');
		assert.equal(await description.getAttribute('placeholder'), 'Add a description for this crate...');
		const focus = drawer(window).getByLabel('Focus');
		assert.deepEqual(await focus.locator('option').allTextContents(), ['Select a focus', 'Technical', 'Business']);
		await description.fill('A tool');
		await focus.selectOption({ label: 'Business' });
		await drawer(window).getByRole('button', { name: 'Save' }).click();
		await waitFor('the drawer to log that it stores nothing', () =>
			window.consoleLines.includes('Save functionality for single crates not implemented yet')
		);
		await window.settled();
		assert.equal(window.callsOf('save_architecture_config').length, 0);
		assert.equal(existsSync(join(crate, 'architecture-def.json')), false);
		await window.close();
	});

	test('a large module graph, arranged group by group, draws every node inside its folder, none on another', async () => {
		const crate = makeCrate('large', manyModules(300, 6));
		const window = await app.openWindow();
		await chooseCrate(window, crate);
		await window.page.waitForURL(`${origin}/crate/large`);
		await arranged(window);
		const graph = JSON.parse((await app.harness.invoke('handle_single_crate_graph_request', { path: crate })).body);
		const edgeCount = graph.cytoscape_data.edges.length;
		// The edges come a few hundred a frame after the nodes are placed.
		const allEdgesDrawn = async () => (await drawn(window)).edges.length === edgeCount;
		await waitFor(`all ${edgeCount} edges to be drawn`, allEdgesDrawn, { timeout: 30000 });
		const { nodes } = await drawn(window);
		assert.deepEqual(
			nodes.map((node) => node.id).sort(),
			graph.cytoscape_data.nodes.map((node) => node.data.id).sort()
		);

		const placement = await window.page.evaluate(() => {
			const cy = document.querySelector('[data-testid="graph-drawing"]')._cyreg.cy;
			const body = (node) => node.boundingBox({ includeLabels: false });
			const inside = (inner, outer) =>
				inner.x1 >= outer.x1 && inner.x2 <= outer.x2 && inner.y1 >= outer.y1 && inner.y2 <= outer.y2;
			const apart = (a, b) => a.x2 <= b.x1 || b.x2 <= a.x1 || a.y2 <= b.y1 || b.y2 <= a.y1;
			const leaves = cy.nodes().filter((node) => !node.isParent());
			const overlapping = [];
			leaves.forEach((a, i) =>
				leaves.slice(i + 1).forEach((b) => apart(body(a), body(b)) || overlapping.push([a.id(), b.id()]))
			);
			const folders = cy.nodes().filter((node) => node.isParent());
			folders.forEach((a, i) =>
				folders
					.slice(i + 1)
					.filter((b) => b.data('parent') === a.data('parent'))
					.forEach((b) => apart(body(a), body(b)) || overlapping.push([a.id(), b.id()]))
			);
			const view = cy.extent();
			return {
				outsideTheirFolder: leaves.filter((node) => node.isChild() && !inside(body(node), body(node.parent()))).map((node) => node.id()),
				overlapping,
				inView: leaves.filter((node) => !apart(body(node), view)).length
			};
		});
		assert.deepEqual(placement.outsideTheirFolder, []);
		assert.deepEqual(placement.overlapping, []);
		assert.ok(placement.inView > 0, 'the first view shows part of the drawing');
		await window.close();
	});

	test('a failing metric command shows the root error page', async () => {
		const crate = makeCrate('broken');
		// A folder named like a source file cannot be counted.
		mkdirSync(join(crate, 'src', 'folder.rs'));
		const window = await app.openWindow();
		await chooseCrate(window, crate);
		await window.page.getByRole('alert').filter({ hasText: 'Failed to fetch data from the API' }).waitFor();
		await window.page.getByRole('button', { name: 'Change Directory' }).waitFor();
		await window.close();
	});
});

// The package integration page: the scanned packages taken into the
// definition, removed from it, and a scan that fails.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { followMenu, openWorkspace, origin, startApp, storedNotice } from './app.mjs';
import { definitionWithLayers, makeWorkspace, readDefinition } from './workspace_fixture.mjs';

let app;
before(async () => (app = await startApp()));
after(() => app.stop());

// Entered through the start page and the menu; `beforeScan` runs before the
// page is shown.
async function integrationPage(workspace, beforeScan = () => {}) {
	const window = await openWorkspace(app, workspace);
	await beforeScan(window);
	await followMenu(window, '/settings/packages');
	return window;
}

function section(window, name) {
	return window.page.getByRole('region', { name, exact: true });
}

async function rowNames(window, name) {
	return section(window, name).locator('li .font-mono').allTextContents();
}

async function titles(window) {
	return window.page.locator('h2.pageheader').allTextContents();
}

function row(window, sectionName, packageName) {
	return section(window, sectionName).getByRole('listitem').filter({ has: window.page.getByText(packageName, { exact: true }) });
}

describe('package integration page', () => {
	test('integrates one package found through the search, then all the matching ones, storing nothing', async () => {
		const definition = definitionWithLayers({ ui: ['web'] }, ['web', 'gone']);
		const workspace = makeWorkspace({ members: { app: ['core'], core: [], 'my-core': [], web: ['app'] }, definition });
		const window = await integrationPage(workspace);
		await window.page.getByText('Not integrated (3)').waitFor();
		assert.equal(await window.page.getByTestId('package-total').textContent(), '4');
		assert.deepEqual(await rowNames(window, 'Not integrated'), ['app', 'core', 'my-core']);
		// A package of the definition that the scan no longer finds is in neither list.
		assert.deepEqual(await rowNames(window, 'Integrated'), ['web']);

		await section(window, 'Not integrated').getByRole('searchbox').fill('CORE');
		assert.deepEqual(await titles(window), ['Not integrated (2)', 'Integrated (1)']);
		assert.equal(await window.page.getByTestId('package-total').textContent(), '4');
		await row(window, 'Not integrated', 'my-core').getByRole('button', { name: 'Integrate' }).click();
		assert.deepEqual(await rowNames(window, 'Not integrated'), ['core']);
		assert.deepEqual(await rowNames(window, 'Integrated'), ['my-core', 'web']);

		// Only the names that match the search.
		await window.page.getByRole('button', { name: 'Integrate all' }).click();
		assert.deepEqual(await titles(window), ['Not integrated (0)', 'Integrated (3)']);
		await section(window, 'Not integrated').getByRole('searchbox').fill('');
		assert.deepEqual(await rowNames(window, 'Not integrated'), ['app']);
		await window.page.getByRole('button', { name: 'Integrate all' }).click();
		assert.deepEqual(await titles(window), ['Not integrated (0)', 'Integrated (4)']);

		await section(window, 'Integrated').getByRole('searchbox').fill('A');
		assert.deepEqual(await rowNames(window, 'Integrated'), ['app']);
		await window.settled();
		assert.deepEqual(readDefinition(workspace).packages, definition.packages, 'integrating stores nothing');

		await window.page.locator('#savebtn').click();
		await window.page.getByText(storedNotice).waitFor();
		const blank = { focus: null, description: '' };
		assert.deepEqual(readDefinition(workspace).packages, [
			...definition.packages,
			{ name: 'my-core', dependencies: [], ...blank },
			{ name: 'core', dependencies: [], ...blank },
			{ name: 'app', dependencies: ['core'], ...blank }
		]);
		await window.close();
	});

	test('"Remove" takes every record of the name and the name out of every layer, and stores at once', async () => {
		const definition = {
			...definitionWithLayers({ ui: ['app', 'core'], base: ['core', 'core'] }, ['core', 'app', 'core']),
			planned_packages: [{ name: 'core', dependencies: [], focus: null, description: '' }],
			domains: [{ name: 'billing', description: '', dsl: '', domain_type: 'Core', packages: ['core'] }]
		};
		const workspace = makeWorkspace({ members: { app: ['core'], core: [] }, definition });
		const window = await integrationPage(workspace);
		await window.page.getByText('Integrated (2)').waitFor();

		await row(window, 'Integrated', 'core').getByRole('button', { name: 'Remove' }).click();
		await window.page.getByText(storedNotice).waitFor();
		assert.deepEqual(await rowNames(window, 'Not integrated'), ['core']);
		assert.deepEqual(await rowNames(window, 'Integrated'), ['app']);
		const file = readDefinition(workspace);
		assert.deepEqual(file.packages.map((record) => record.name), ['app']);
		assert.deepEqual(file.layers.map((layer) => layer.packages), [['app'], []]);
		assert.deepEqual(file.domains, definition.domains, 'domains keep their packages');
		assert.deepEqual(file.planned_packages, definition.planned_packages);

		// The open button leads to the package's page.
		await row(window, 'Integrated', 'app').getByRole('link', { name: 'Open app' }).click();
		await window.page.waitForURL(`${origin}/packages/app`);
		await window.close();
	});

	test('before the scan answers the page shows no packages', async () => {
		const workspace = makeWorkspace({ members: { core: [] }, definition: definitionWithLayers({}, ['core']) });
		let gate;
		const window = await integrationPage(workspace, (window) => (gate = window.gate('scan_codebase')));
		await gate.arrived;
		assert.deepEqual(await titles(window), ['Not integrated (0)', 'Integrated (0)']);
		assert.equal(await window.page.getByTestId('package-total').textContent(), '0');
		gate.open();
		await window.page.getByText('Integrated (1)').waitFor();
		await window.close();
	});

	test("a failed scan shows the command's text and empty lists", async () => {
		const workspace = makeWorkspace({ members: { core: [] }, definition: definitionWithLayers({}, ['core']) });
		const window = await integrationPage(workspace, () =>
			writeFileSync(join(workspace, 'Cargo.toml'), '[workspace]\nmembers = "<b>oops</b>"\n')
		);
		const expected = (await app.harness.invoke('scan_codebase', { path: workspace })).error;
		assert.ok(expected);
		await window.page.getByRole('alert').filter({ hasText: expected }).waitFor();
		assert.equal((await window.page.getByRole('alert').textContent()).trim(), expected);
		assert.deepEqual(await titles(window), ['Not integrated (0)', 'Integrated (0)']);
		assert.equal(await window.page.getByTestId('package-total').textContent(), '0');
		await window.close();
	});
});

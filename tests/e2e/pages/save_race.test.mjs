// A save still under way while the user moves on: held open by the test, as
// a slow disk or a large definition would hold it.
import assert from 'node:assert/strict';
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
	chooseWorkspace,
	drawnFrame,
	followMenu,
	openWorkspace,
	origin,
	startApp,
	storedNotice,
	tableCells,
	waitFor
} from './app.mjs';
import { definitionWithLayers, makeWorkspace, readDefinition } from './workspace_fixture.mjs';

const startHeading = 'Rust Codebase Analyzer';

let app;
before(async () => (app = await startApp()));
after(() => app.stop());

const workspace = () =>
	makeWorkspace({ members: { core: [] }, definition: definitionWithLayers({ base: ['core'] }, ['core']) });

async function backToStartPage(window) {
	await window.page.getByRole('button', { name: 'change directory' }).click();
	await window.page.getByRole('heading', { name: startHeading }).waitFor();
}

describe('a save racing a move', () => {
	const destinations = [
		['the start page', backToStartPage],
		['a workspace page without a save of its own under way', (window) => followMenu(window, '/domains')]
	];
	for (const [where, leave] of destinations) {
		test(`a save that fails after its page was left is reported on ${where}`, async () => {
			const folder = workspace();
			const window = await openWorkspace(app, folder, { path: '/decisions' });
			const held = window.gate('save_architecture_config');
			await window.page.locator('#savebtn').click();
			await held.arrived;
			await leave(window);

			// The save fails: the workspace has lost its manifest meanwhile.
			rmSync(join(folder, 'Cargo.toml'));
			const expected = (await app.harness.invoke('save_architecture_config', { payload: {}, path: folder })).error;
			assert.ok(expected);
			held.open();
			const dialog = window.page.getByRole('dialog');
			await dialog
				.getByText('Failed to save the changes.')
				.waitFor({ timeout: 10_000 })
				.catch(() => assert.fail(`no failure dialog on ${where}`));
			assert.equal((await dialog.locator('p').textContent()).trim(), expected);
			await dialog.getByRole('button', { name: 'Close' }).click();
			await dialog.waitFor({ state: 'hidden' });
			await window.close();
		});
	}

	test('entering the workspace again while its save is written reads the saved definition', async () => {
		const folder = workspace();
		const window = await openWorkspace(app, folder, { path: '/decisions' });
		await window.page.getByRole('link', { name: 'New', exact: true }).click();
		await window.page.waitForURL(`${origin}/decisions/new`);
		await window.page.getByLabel('Name').fill('first');
		const held = window.gate('save_architecture_config');
		await window.page.locator('.section-body').getByRole('button', { name: 'Save' }).click();
		await held.arrived;
		await window.page.waitForURL(`${origin}/decisions`);
		await backToStartPage(window);

		await chooseWorkspace(window, folder);
		await waitFor('the second folder dialog', () => window.callsOf('dialog.open').length === 2);
		await drawnFrame(window);
		assert.equal(window.callsOf('get_architecture_config').length, 1, 'the definition is read after the save');
		assert.ok(new URL(window.page.url()).pathname !== '/overview');
		held.open();

		await window.page.waitForURL(`${origin}/overview`);
		await followMenu(window, '/decisions');
		assert.deepEqual(await tableCells(window), [['first', '']]);
		// The next save keeps what the first one stored.
		await window.page.locator('#savebtn').click();
		await window.page.getByText(storedNotice).waitFor();
		assert.deepEqual(readDefinition(folder).decisions, [{ name: 'first', description: '' }]);
		await window.close();
	});

	test('a read of the definition waits for every save sent before it, a failed one too', async () => {
		const folder = workspace();
		const window = await openWorkspace(app, folder, { path: '/decisions' });
		const manifest = join(folder, 'Cargo.toml');
		const manifestText = readFileSync(manifest);
		// The overview has read it once already, on entering.
		const reads = window.callsOf('get_layer_graph_data').length;
		const first = window.gate('save_architecture_config');
		await window.page.locator('#savebtn').click();
		await first.arrived;
		const second = window.gate('save_architecture_config');
		await window.page.locator('#savebtn').click();
		// The layer graph of the overview reads the definition.
		await window.page.locator('nav a[href="/overview"]').click();
		await drawnFrame(window);
		assert.equal(window.callsOf('get_layer_graph_data').length, reads, 'the read waits for the first save');

		rmSync(manifest);
		first.open();
		await second.arrived;
		writeFileSync(manifest, manifestText);
		await drawnFrame(window);
		assert.equal(window.callsOf('get_layer_graph_data').length, reads, 'the read waits for the second save');
		second.open();
		await window.page.waitForURL(`${origin}/overview`);
		assert.equal(window.callsOf('save_architecture_config').length, 2);
		await window.page.getByRole('dialog').getByText('Failed to save the changes.').waitFor();
		await window.close();
	});
});

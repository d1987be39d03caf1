// The save button: its notice, its failure dialog and the order of saves.
import assert from 'node:assert/strict';
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { openWorkspace, origin, startApp, waitFor } from './app.mjs';
import { loadPageModule } from './page_module.mjs';
import { definitionWithLayers, makeWorkspace } from './workspace_fixture.mjs';

const notice = 'Changes have been stored successfully.';
const pressModule = 'ui/src/lib/components/press_save_button.ts';

let app;
before(async () => (app = await startApp()));
after(() => app.stop());

// A workspace entered through the start page, on the decision log, whose
// frame shows the save button.
async function onDecisionLog(options) {
	const workspace = makeWorkspace({ members: { core: [] }, definition: definitionWithLayers({ base: ['core'] }) });
	const window = await openWorkspace(app, workspace, options);
	await window.page.getByRole('link', { name: 'Architecture Decisions' }).click();
	await window.page.waitForURL(`${origin}/decisions`);
	return { window, workspace, save: window.page.locator('#savebtn') };
}

describe('save button', () => {
	test('shows its notice for 3 seconds after a stored save', async () => {
		const { window, workspace, save } = await onDecisionLog({ installClock: true });
		// The page's time now moves only when the test moves it.
		await window.page.clock.pauseAt(Date.now() + 60_000);
		await save.click();
		const shown = window.page.getByText(notice);
		await shown.waitFor();
		assert.deepEqual(window.callsOf('save_architecture_config')[0].args.path, workspace);

		await window.page.clock.runFor(2999);
		assert.ok(await shown.isVisible());
		await window.page.clock.runFor(1);
		await shown.waitFor({ state: 'hidden' });
		await window.close();
	});

	test("shows the back end's text in its failure dialog, which Close dismisses", async () => {
		const { window, workspace, save } = await onDecisionLog();
		rmSync(join(workspace, 'Cargo.toml'));
		const expected = (
			await app.harness.invoke('save_architecture_config', { payload: {}, path: workspace })
		).error;
		assert.ok(expected);

		await save.click();
		const dialog = window.page.getByRole('dialog');
		await dialog.getByText('Failed to save the changes.').waitFor();
		assert.equal((await dialog.locator('p').textContent()).trim(), expected);
		assert.equal(await window.page.getByText(notice).count(), 0);
		await dialog.getByRole('button', { name: 'Close' }).click();
		await dialog.waitFor({ state: 'hidden' });
		await window.close();
	});

	test('sends a second save only after the first one was answered', async () => {
		const { window, save } = await onDecisionLog();
		const first = window.gate('save_architecture_config');
		await save.click();
		await first.arrived;
		await save.click();
		await window.settled();
		assert.equal(window.callsOf('save_architecture_config').length, 1, 'the second save waits');

		first.open();
		await waitFor('the second save to be sent', () => window.callsOf('save_architecture_config').length === 2);
		await window.page.getByText(notice).waitFor();
		await window.close();
	});

	test('a failed save does not hold up the save made after it', async () => {
		const { window, workspace, save } = await onDecisionLog();
		const first = window.gate('save_architecture_config');
		await save.click();
		await first.arrived;
		await save.click();

		// The first save fails: the workspace has lost its manifest meanwhile.
		const manifest = join(workspace, 'Cargo.toml');
		const manifestText = readFileSync(manifest);
		rmSync(manifest);
		const second = window.gate('save_architecture_config');
		first.open();
		await second.arrived;
		writeFileSync(manifest, manifestText);
		second.open();

		await window.page.getByRole('dialog').getByText('Failed to save the changes.').waitFor();
		await window.page.getByText(notice).waitFor();
		assert.equal(window.callsOf('save_architecture_config').length, 2);
		await window.close();
	});
});

describe('pressing the save button from page code', () => {
	const press = (window) =>
		window.page.evaluate((source) => window.pageModules[source].pressSaveButton(), pressModule);

	test('stores through the shown button, with its notice', async () => {
		const { window, workspace } = await onDecisionLog();
		await loadPageModule(window.page, pressModule);
		await press(window);
		await window.page.getByText(notice).waitFor();
		const saves = window.callsOf('save_architecture_config');
		assert.equal(saves.length, 1);
		assert.equal(saves[0].args.path, workspace);
		assert.deepEqual(saves[0].args.payload.layers, [{ name: 'base', description: '', packages: ['core'] }]);
		await window.close();
	});

	test('stores nothing and shows nothing where no save button is shown', async () => {
		const { window } = await onDecisionLog();
		await window.page.getByRole('link', { name: 'Workspace', exact: true }).click();
		await window.page.waitForURL(`${origin}/overview`);
		assert.equal(await window.page.locator('#savebtn').count(), 0);
		await loadPageModule(window.page, pressModule);
		await press(window);
		await window.settled();
		assert.equal(window.callsOf('save_architecture_config').length, 0);
		// The overview's graph shows a status of its own while it lays out.
		assert.equal(await window.page.getByText(notice).count(), 0);
		assert.equal(await window.page.getByRole('dialog').count(), 0);
		await window.close();
	});
});

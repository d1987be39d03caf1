// The modal dialogs at the window's own size: each stands in the middle of
// the window, its box not laid out as the item of a grid. A grid lays its
// item out anew on every key typed into one of its fields and repaints the
// whole box, shadow and page behind included, which made a key in a dialog
// cost several times what it costs on a page where the window draws without
// the GPU (bench/dialog_typing.mjs measures it in the real window).
import assert from 'node:assert/strict';
import { mkdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { openWorkspace, startApp } from './app.mjs';
import { dialogOpeners } from './dialog_openers.mjs';
import { definitionWithLayers, makeWorkspace } from './workspace_fixture.mjs';

let app;
before(async () => (app = await startApp()));
after(() => app.stop());

const windowSize = { width: 800, height: 600 };

// A folder in the definition's place makes the next save fail.
async function failSave(page, workspace) {
	rmSync(join(workspace, 'architecture-def.json'));
	mkdirSync(join(workspace, 'architecture-def.json', 'in the way'), { recursive: true });
	await page.locator('#savebtn').click();
}

const dialogs = [
	...Object.entries(dialogOpeners).map(([name, { path, open }]) => ({
		dialog: (page) => page.getByRole('dialog', { name }),
		name,
		path,
		open
	})),
	{
		dialog: (page) => page.getByRole('dialog').filter({ hasText: 'Failed to save the changes.' }),
		name: 'the failure of a save',
		path: '/settings/layer',
		open: failSave
	}
];

for (const { dialog, name, path, open } of dialogs) {
	test(`${name}: the box stands in the middle of the window, laid out without a grid`, async () => {
		const workspace = makeWorkspace({
			members: { app: ['core'], core: [] },
			definition: definitionWithLayers({ ui: ['app'], base: ['core'] }, ['app', 'core'])
		});
		const window = await openWorkspace(app, workspace, { path, viewport: windowSize });
		await open(window.page, workspace);
		const box = dialog(window.page).locator('.modal-box');
		await box.waitFor();
		const placed = await box.evaluate((element) => {
			// The opening animation scales the box about its centre, so its
			// centre holds from the first frame.
			const { left, right, top, bottom } = element.getBoundingClientRect();
			return {
				layout: getComputedStyle(element.parentElement).display,
				centre: [Math.round((left + right) / 2), Math.round((top + bottom) / 2)]
			};
		});
		assert.doesNotMatch(placed.layout, /grid/, 'the dialog lays its box out as a grid item');
		assert.deepEqual(placed.centre, [windowSize.width / 2, windowSize.height / 2]);
		await window.close();
	});
}

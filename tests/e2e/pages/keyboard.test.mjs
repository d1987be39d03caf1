// The keyboard in the dialogs, menus and the drawer: a dialog opens with the
// focus on its first field, Enter in a one-line field confirms the dialog
// as its main button does, and Escape closes a menu or the drawer.
import assert from 'node:assert/strict';
import { mkdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { drawnFrame, openWorkspace, startApp, storedNotice } from './app.mjs';
import { dialogOpeners } from './dialog_openers.mjs';
import { definitionWithLayers, makeWorkspace, readDefinition, underLongFolders, waitForStored } from './workspace_fixture.mjs';

let app;
before(async () => (app = await startApp()));
after(() => app.stop());

async function show(path, definition = {}) {
	const workspace = makeWorkspace({
		members: { app: ['core'], core: [] },
		definition: { ...definitionWithLayers({ ui: [], base: [] }, ['app', 'core']), ...definition }
	});
	const window = await openWorkspace(app, workspace, { path });
	return { window, workspace };
}

// The accessible name of the element that has the focus.
function focused(window) {
	return window.page.evaluate(() => {
		const element = document.activeElement;
		return element.labels?.[0]?.textContent.trim() ?? element.getAttribute('aria-label') ?? element.tagName;
	});
}

const names = (list) => list.map((entry) => entry.name);

describe('dialogs', () => {
	// Each dialog: its first field and, where it has a line of text, what
	// typing there and Enter make of it.
	const dialogs = [
		{
			dialog: 'Create new layer',
			...dialogOpeners['Create new layer'],
			first: 'Name',
			type: 'api',
			confirmed: async (window, workspace) => {
				await window.page.getByTestId('layer-name').filter({ hasText: 'api' }).waitFor();
				await waitForStored(workspace, (definition) => names(definition.layers), ['ui', 'base', 'api']);
			}
		},
		{
			dialog: 'Horizontal Layers',
			...dialogOpeners['Horizontal Layers'],
			first: 'Number of layers',
			// The field holds 2: one more.
			keys: ['ArrowUp'],
			confirmed: async (window) => {
				await window.page.getByTestId('layer-name').filter({ hasText: 'Layer 3' }).waitFor();
				assert.deepEqual(await window.page.getByTestId('layer-name').allTextContents(), ['ui', 'base', 'Layer 1', 'Layer 2', 'Layer 3']);
			}
		},
		{
			dialog: 'Create new rule',
			...dialogOpeners['Create new rule'],
			first: 'From'
		},
		{
			dialog: 'Create a new domain',
			...dialogOpeners['Create a new domain'],
			first: 'Name',
			type: 'billing',
			confirmed: async (window, workspace) => {
				await window.page.getByText(storedNotice).waitFor();
				assert.deepEqual(names(readDefinition(workspace).domains), ['billing']);
			}
		},
		{
			dialog: 'Create new package',
			...dialogOpeners['Create new package'],
			first: 'Name',
			type: 'planned',
			confirmed: async (window) => {
				await window.page.getByTestId('planned-package').filter({ hasText: 'planned' }).waitFor();
			}
		}
	];

	for (const { dialog: name, path, open, first, type, keys = [], confirmed } of dialogs) {
		test(`"${name}" opens with the focus on "${first}"${confirmed ? '; Enter there confirms it' : ''}`, async () => {
			const { window, workspace } = await show(path);
			await open(window.page);
			const dialog = window.page.getByRole('dialog', { name });
			await dialog.waitFor();
			assert.equal(await focused(window), first);
			if (confirmed) {
				// Typed at once, without a click into the field.
				if (type) await window.page.keyboard.type(type);
				for (const key of keys) await window.page.keyboard.press(key);
				await window.page.keyboard.press('Enter');
				await dialog.waitFor({ state: 'hidden' });
				await confirmed(window, workspace);
			}
			await window.close();
		});
	}

	// A failure whose text names a path deep enough that the dialog's box
	// scrolls: the box itself could take the focus, not its button.
	test('the failure of a save opens with the focus on "Close", which Return presses, then gives the focus back', async () => {
		const workspace = underLongFolders(makeWorkspace({ members: { app: [] }, definition: definitionWithLayers({}, ['app']) }), 5, 200);
		const window = await openWorkspace(app, workspace, { path: '/decisions', viewport: { width: 800, height: 600 } });
		const { page } = window;
		// Without its manifest the workspace refuses the save.
		rmSync(join(workspace, 'Cargo.toml'));
		await page.locator('#savebtn').click();
		const failure = page.getByRole('dialog').filter({ hasText: 'Failed to save the changes.' });
		await failure.waitFor();
		const focus = () =>
			page.evaluate(() => {
				const element = document.activeElement;
				return `${element.closest('dialog') ? 'in the dialog: ' : ''}${element.id ? `#${element.id}` : element.textContent.trim() || element.tagName}`;
			});
		assert.equal(await focus(), 'in the dialog: Close');
		await page.keyboard.press('Enter');
		await failure.waitFor({ state: 'hidden' });
		assert.equal(await focus(), '#savebtn');
		await window.close();
	});

	test('Enter in a text area starts a new line and leaves the dialog open', async () => {
		const { window, workspace } = await show('/settings/layer');
		await window.page.getByRole('button', { name: 'New layer' }).click();
		const dialog = window.page.getByRole('dialog', { name: 'Create new layer' });
		await window.page.keyboard.type('api');
		await dialog.getByLabel('Description (optional)').focus();
		await window.page.keyboard.type('first line');
		await window.page.keyboard.press('Enter');
		await window.page.keyboard.type('second line');
		await drawnFrame(window);
		assert.equal(await dialog.isVisible(), true);
		await dialog.getByRole('button', { name: 'Create' }).click();
		await waitForStored(workspace, (definition) => definition.layers.at(-1), {
			name: 'api',
			description: 'first line\nsecond line',
			packages: []
		});
		await window.close();
	});
});

describe('Escape', () => {
	test('closes the "Use a template" menu and the layer menu of a package', async () => {
		const { window } = await show('/settings/layer');
		const { page } = window;
		const templates = page.getByRole('button', { name: 'Clean Architecture' });
		await page.getByText('Use a template').click();
		await templates.waitFor();
		await page.keyboard.press('Escape');
		await templates.waitFor({ state: 'hidden' });

		const menu = page.getByRole('list', { name: 'Layers for app' });
		await page.getByTestId('package-without-layer').filter({ hasText: 'app' }).click();
		await menu.waitFor();
		await page.keyboard.press('Escape');
		await menu.waitFor({ state: 'detached' });
		await window.close();
	});

	test('closes the package drawer, which covers a narrow window whole', async () => {
		const workspace = makeWorkspace({ members: { app: [] }, definition: definitionWithLayers({}, ['app']) });
		const window = await openWorkspace(app, workspace, { path: '/packages', viewport: { width: 560, height: 600 } });
		const { page } = window;
		await page.getByRole('tab', { name: 'Tab2' }).click();
		await page.locator('tbody tr').first().click();
		await page.getByRole('button', { name: 'Edit' }).click();
		const details = page.getByRole('heading', { name: 'Package Details' });
		await details.waitFor();
		// Slid in, it leaves no part of the dimmed page beside it to press.
		await page.waitForFunction(() => document.querySelector('.drawer-side > div').getBoundingClientRect().left <= 0, null, { timeout: 5000 });
		const atLeftEdge = await page.evaluate(() => document.elementFromPoint(2, 300).closest('[aria-label="close sidebar"]'));
		assert.equal(atLeftEdge, null);

		// Escape in the save's failure dialog closes only that dialog. A
		// folder in the definition's place makes the save fail.
		rmSync(join(workspace, 'architecture-def.json'));
		mkdirSync(join(workspace, 'architecture-def.json', 'in the way'), { recursive: true });
		await page.locator('.drawer-side #savebtn').click();
		const failure = page.getByRole('dialog').filter({ hasText: 'Failed to save the changes.' });
		await failure.waitFor();
		await page.keyboard.press('Escape');
		await failure.waitFor({ state: 'hidden' });
		await drawnFrame(window);
		assert.equal(await details.isVisible(), true, 'the drawer stays open');

		await page.keyboard.press('Escape');
		await details.waitFor({ state: 'hidden' });
		await page.getByRole('button', { name: 'Edit' }).click();
		await details.waitFor();
		await window.close();
	});
});

// The rules page: the rules created in the dialog and deleted from the table.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { openWorkspace, startApp, storedNotice, tableCells, waitFor } from './app.mjs';
import { definitionWithLayers, makeWorkspace, readDefinition, twoLayerWorkspace } from './workspace_fixture.mjs';

const duplicateAlert = 'This rule already exists.';

let app;
before(async () => (app = await startApp()));
after(() => app.stop());

async function openRules(workspace) {
	const window = await openWorkspace(app, workspace, { path: '/settings/rules' });
	return window;
}

describe('rules page', () => {
	async function chooseLayers(window, from, to) {
		const dialog = window.page.getByRole('dialog', { name: 'Create new rule' });
		await window.page.getByRole('button', { name: 'New rule' }).click();
		await dialog.waitFor();
		if (from !== undefined) await dialog.getByLabel('From').selectOption(from);
		if (to !== undefined) await dialog.getByLabel('To').selectOption(to);
		return dialog;
	}

	async function create(window, from, to) {
		const dialog = await chooseLayers(window, from, to);
		await dialog.getByRole('button', { name: 'Create' }).click();
		await dialog.waitFor({ state: 'hidden' });
	}

	test('creates a rule through the dialog and stores it at once; the same pair again shows the alert', async () => {
		const workspace = twoLayerWorkspace();
		const window = await openRules(workspace);
		const { page } = window;
		await page.getByText('There are no rules defined yet.').waitFor();

		const dialog = await chooseLayers(window);
		const options = await dialog.getByLabel('From').locator('option').evaluateAll((all) =>
			all.map((option) => [option.textContent, option.value, option.disabled])
		);
		assert.deepEqual(options, [
			['Choose a layer', '', true],
			['ui', 'ui', false],
			['base', 'base', false]
		]);
		await dialog.getByRole('button', { name: 'Close' }).click();

		await create(window, 'ui', 'base');
		assert.deepEqual(await tableCells(window), [['ui', 'base', 'Allowed', '']]);
		await page.getByText(storedNotice).waitFor();
		assert.deepEqual(readDefinition(workspace).rules, [{ from: 'ui', to: 'base' }]);

		// The choices were cleared by the creation.
		const again = await chooseLayers(window);
		assert.deepEqual([await again.getByLabel('From').inputValue(), await again.getByLabel('To').inputValue()], ['', '']);
		await again.getByLabel('From').selectOption('ui');
		await again.getByLabel('To').selectOption('base');
		await again.getByRole('button', { name: 'Create' }).click();
		await waitFor('the alert of a rule that exists', () => window.alerts.length === 1);
		await window.settled();
		assert.deepEqual(window.alerts, [duplicateAlert]);
		assert.equal(window.callsOf('save_architecture_config').length, 1);
		// The refused choices stay.
		const kept = await chooseLayers(window);
		assert.deepEqual([await kept.getByLabel('From').inputValue(), await kept.getByLabel('To').inputValue()], ['ui', 'base']);
		await kept.getByRole('button', { name: 'Close' }).click();

		await create(window, 'base', 'base');
		assert.deepEqual(await tableCells(window), [
			['ui', 'base', 'Allowed', ''],
			['base', 'base', 'Allowed', '']
		]);
		await window.close();
	});

	test('a choice left empty creates nothing and stores nothing', async () => {
		for (const [from, to] of [['ui', undefined], [undefined, 'base']]) {
			const window = await openRules(twoLayerWorkspace());
			await create(window, from, to);
			await window.page.getByText('There are no rules defined yet.').waitFor();
			await window.settled();
			assert.equal(window.callsOf('save_architecture_config').length, 0);
			await window.close();
		}
	});

	test('with no layers the lists offer only the disabled entry and "Create" does nothing', async () => {
		const window = await openRules(makeWorkspace({ members: { core: [] }, definition: definitionWithLayers({}) }));
		const dialog = await chooseLayers(window);
		assert.deepEqual(await dialog.getByLabel('To').locator('option').allTextContents(), ['Choose a layer']);
		await dialog.getByRole('button', { name: 'Create' }).click();
		await dialog.waitFor({ state: 'hidden' });
		await window.page.getByText('There are no rules defined yet.').waitFor();
		await window.settled();
		assert.equal(window.callsOf('save_architecture_config').length, 0);
		await window.close();
	});

	test('deleting removes just that row and is stored with the next save', async () => {
		const rules = [
			{ from: 'ui', to: 'base' },
			{ from: 'ui', to: 'base' },
			{ from: '<b>ghost</b>', to: 'ui' }
		];
		const workspace = twoLayerWorkspace({ rules });
		const window = await openRules(workspace);
		const { page } = window;
		assert.deepEqual((await tableCells(window)).map(([from, to]) => [from, to]), [
			['ui', 'base'],
			['ui', 'base'],
			['<b>ghost</b>', 'ui']
		]);

		await page.locator('tbody tr').nth(1).getByRole('button').click();
		assert.deepEqual((await tableCells(window)).map(([from, to]) => [from, to]), [
			['ui', 'base'],
			['<b>ghost</b>', 'ui']
		]);
		await window.settled();
		assert.equal(window.callsOf('save_architecture_config').length, 0);
		assert.deepEqual(readDefinition(workspace).rules, rules);

		await page.locator('#savebtn').click();
		await page.getByText(storedNotice).waitFor();
		assert.deepEqual(readDefinition(workspace).rules, [rules[0], rules[2]]);
		await window.close();
	});
});

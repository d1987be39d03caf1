// The rule-violation page and the rules page: validation, "Allow", and the
// rules created in the dialog and deleted from the table.
import assert from 'node:assert/strict';
import { rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { chooseWorkspace, origin, startApp, waitUntil } from './app.mjs';
import { definitionWithLayers, makeWorkspace, readDefinition } from './workspace_fixture.mjs';

let app;
before(async () => (app = await startApp()));
after(() => app.stop());

const allowedNotice = 'Scanned source code and checked for validations successfully.';
const duplicateAlert = 'This rule already exists.';

// app depends on core; ui holds app, base holds core, and no rule permits it.
function unpermittedDependency(extra = {}) {
	const definition = { ...definitionWithLayers({ ui: ['app'], base: ['core'] }, ['app', 'core']), ...extra };
	return makeWorkspace({ members: { app: ['core'], core: [] }, definition });
}

// Enters the workspace from the start page and follows a menu entry.
async function openPage(workspace, group, entry, path, options) {
	const window = await app.openWindow(options);
	await chooseWorkspace(window, workspace);
	await window.page.waitForURL(`${origin}/overview`);
	await followMenu(window, group, entry, path);
	return window;
}

async function followMenu(window, group, entry, path) {
	await window.page.getByRole('list', { name: group }).getByRole('link', { name: entry, exact: true }).click();
	await window.page.waitForURL(`${origin}${path}`);
}

const openViolations = (workspace, options) => openPage(workspace, 'Insights', 'Rule Violations', '/rules', options);
const openRules = (workspace) => openPage(workspace, 'Settings', 'Rules', '/settings/rules');

async function tableRows(window) {
	return window.page.locator('tbody tr').evaluateAll((rows) =>
		rows.map((row) => [...row.querySelectorAll('td')].map((cell) => cell.textContent.replace(/\s+/g, ' ').trim()))
	);
}

describe('rule-violation page', () => {
	test('lists the violation; "Allow" stores the rule, validates again and leaves none', async () => {
		const workspace = unpermittedDependency();
		const window = await openViolations(workspace);
		const { page } = window;
		await page.getByText('1 rule violations found!').waitFor();
		assert.deepEqual(await tableRows(window), [
			['app', 'core', 'Packages from ui are not allowed to depend on packages from layer base', 'Allow']
		]);

		await page.getByRole('button', { name: 'Allow' }).click();
		await page.getByText('No rule violations found.').waitFor();
		await page.getByText(allowedNotice).waitFor();
		assert.equal(await page.getByText('rule violations found!').count(), 0);
		assert.deepEqual(
			window.calls.map((call) => call.command).slice(-2),
			['save_architecture_config', 'validation_handler'],
			'the validation follows the answered save'
		);
		assert.equal(await page.getByText('Changes have been stored successfully.').count(), 0);
		const stored = readDefinition(workspace);
		assert.deepEqual(stored.rules, [{ from: 'ui', to: 'base' }]);
		assert.deepEqual(stored.rule_violations, []);
		await window.close();
	});

	test('allowing a pair whose rule exists only unsaved in the page shows the alert, and nothing else happens', async () => {
		const window = await openViolations(unpermittedDependency());
		const save = window.gate('save_architecture_config');
		const allow = window.page.getByRole('button', { name: 'Allow' });
		await allow.click();
		await save.arrived;
		await allow.click();
		await waitUntil(() => window.alerts.length === 1);
		assert.deepEqual(window.alerts, [duplicateAlert]);
		assert.equal(window.callsOf('save_architecture_config').length, 1);

		save.open();
		await window.page.getByText('No rule violations found.').waitFor();
		assert.equal(window.callsOf('validation_handler').length, 2, 'the loader, then the one after the save');
		await window.close();
	});

	test('"Validate" takes over the stored rules and shows its notice for 3 seconds', async () => {
		const workspace = unpermittedDependency();
		const window = await openViolations(workspace, { installClock: true });
		const { page } = window;
		await page.clock.pauseAt(Date.now() + 60_000);
		await page.getByText('1 rule violations found!').waitFor();
		// Another program permits the pair in the stored definition.
		writeFileSync(
			join(workspace, 'architecture-def.json'),
			JSON.stringify({ ...readDefinition(workspace), rules: [{ from: 'ui', to: 'base' }] })
		);

		await page.getByRole('button', { name: 'Validate' }).click();
		const notice = page.getByText(allowedNotice);
		await notice.waitFor();
		await page.getByText('No rule violations found.').waitFor();
		await page.clock.runFor(2999);
		assert.ok(await notice.isVisible());
		await page.clock.runFor(1);
		await notice.waitFor({ state: 'hidden' });
		await window.close();
	});

	// The page showing the violation, after which the workspace loses its
	// manifest; with the text with which `command` now fails.
	async function afterManifestLost(command, args = {}) {
		const workspace = unpermittedDependency();
		const window = await openViolations(workspace);
		await window.page.getByText('1 rule violations found!').waitFor();
		rmSync(join(workspace, 'Cargo.toml'));
		const expected = (await app.harness.invoke(command, { ...args, path: workspace })).error;
		assert.ok(expected, `${command} fails`);
		return { window, workspace, expected };
	}

	test('a failed "Validate" shows the command\'s text and leaves the list as it was', async () => {
		const { window, expected } = await afterManifestLost('validation_handler');

		await window.page.getByRole('button', { name: 'Validate' }).click();
		await waitUntil(() => window.alerts.length === 1);
		assert.deepEqual(window.alerts, [expected]);
		assert.equal(await window.page.getByText('1 rule violations found!').count(), 1);
		assert.equal((await tableRows(window)).length, 1);
		assert.equal(await window.page.getByText(allowedNotice).count(), 0);
		await window.close();
	});

	test('a failed save in "Allow" shows the failure dialog, keeps the rule unsaved and does not validate', async () => {
		const { window, workspace, expected } = await afterManifestLost('save_architecture_config', { payload: {} });

		await window.page.getByRole('button', { name: 'Allow' }).click();
		const dialog = window.page.getByRole('dialog');
		await dialog.getByText('Failed to save the changes.').waitFor();
		assert.equal((await dialog.locator('p').textContent()).trim(), expected);
		assert.equal(window.callsOf('validation_handler').length, 1, 'only the loader validated');
		assert.equal((await tableRows(window)).length, 1);
		await dialog.getByRole('button', { name: 'Close' }).click();

		await followMenu(window, 'Settings', 'Rules', '/settings/rules');
		assert.deepEqual(await tableRows(window), [['ui', 'base', 'Allowed', '']]);
		assert.deepEqual(readDefinition(workspace).rules, []);
		await window.close();
	});

	test('with nothing to report it says so and shows no warning', async () => {
		const cases = [
			{ name: 'an empty definition', definition: definitionWithLayers({}) },
			{
				name: 'rules naming missing layers and a layer named twice',
				definition: {
					...definitionWithLayers({ ui: ['app'] }, ['app', 'core']),
					layers: [
						{ name: 'ui', description: '', packages: ['app'] },
						{ name: 'ui', description: '', packages: ['core'] }
					],
					rules: [
						{ from: 'ui', to: 'ui' },
						{ from: 'ghost', to: 'ui' }
					]
				}
			}
		];
		for (const { name, definition } of cases) {
			const window = await openViolations(makeWorkspace({ members: { app: ['core'], core: [] }, definition }));
			await window.page.getByText('No rule violations found.').waitFor();
			assert.equal(await window.page.getByText('rule violations found!').count(), 0, name);
			await window.close();
		}
	});

	test('a broken definition reaches the error page with status 500 and the fixed message', async () => {
		const workspace = unpermittedDependency();
		const window = await openPage(workspace, 'Settings', 'Rules', '/settings/rules');
		writeFileSync(join(workspace, 'architecture-def.json'), '{"layers": [');
		await window.page.getByRole('list', { name: 'Insights' }).getByRole('link', { name: 'Rule Violations' }).click();
		await window.page
			.getByRole('heading', { level: 1, name: '500 Failed to fetch data from the API' })
			.waitFor();
		await window.close();
	});

	test('"Edit Rules" leads to the rules page', async () => {
		const window = await openViolations(unpermittedDependency());
		await window.page.getByRole('link', { name: 'Edit Rules' }).click();
		await window.page.waitForURL(`${origin}/settings/rules`);
		await window.page.getByRole('heading', { name: 'Dependency Rules', exact: true }).waitFor();
		await window.close();
	});
});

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
		const workspace = unpermittedDependency();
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
		assert.deepEqual(await tableRows(window), [['ui', 'base', 'Allowed', '']]);
		await page.getByText('Changes have been stored successfully.').waitFor();
		assert.deepEqual(readDefinition(workspace).rules, [{ from: 'ui', to: 'base' }]);

		// The choices were cleared by the creation.
		const again = await chooseLayers(window);
		assert.deepEqual([await again.getByLabel('From').inputValue(), await again.getByLabel('To').inputValue()], ['', '']);
		await again.getByLabel('From').selectOption('ui');
		await again.getByLabel('To').selectOption('base');
		await again.getByRole('button', { name: 'Create' }).click();
		await waitUntil(() => window.alerts.length === 1);
		assert.deepEqual(window.alerts, [duplicateAlert]);
		assert.equal(window.callsOf('save_architecture_config').length, 1);
		// The refused choices stay.
		const kept = await chooseLayers(window);
		assert.deepEqual([await kept.getByLabel('From').inputValue(), await kept.getByLabel('To').inputValue()], ['ui', 'base']);
		await kept.getByRole('button', { name: 'Close' }).click();

		await create(window, 'base', 'base');
		assert.deepEqual(await tableRows(window), [
			['ui', 'base', 'Allowed', ''],
			['base', 'base', 'Allowed', '']
		]);
		await window.close();
	});

	test('a choice left empty creates nothing and stores nothing', async () => {
		for (const [from, to] of [['ui', undefined], [undefined, 'base']]) {
			const window = await openRules(unpermittedDependency());
			await create(window, from, to);
			await window.page.getByText('There are no rules defined yet.').waitFor();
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
		assert.equal(window.callsOf('save_architecture_config').length, 0);
		await window.close();
	});

	test('deleting removes just that row and is stored with the next save', async () => {
		const rules = [
			{ from: 'ui', to: 'base' },
			{ from: 'ui', to: 'base' },
			{ from: '<b>ghost</b>', to: 'ui' }
		];
		const workspace = unpermittedDependency({ rules });
		const window = await openRules(workspace);
		const { page } = window;
		assert.deepEqual((await tableRows(window)).map(([from, to]) => [from, to]), [
			['ui', 'base'],
			['ui', 'base'],
			['<b>ghost</b>', 'ui']
		]);

		await page.locator('tbody tr').nth(1).getByRole('button').click();
		assert.deepEqual((await tableRows(window)).map(([from, to]) => [from, to]), [
			['ui', 'base'],
			['<b>ghost</b>', 'ui']
		]);
		assert.equal(window.callsOf('save_architecture_config').length, 0);
		assert.deepEqual(readDefinition(workspace).rules, rules);

		await page.locator('#savebtn').click();
		await page.getByText('Changes have been stored successfully.').waitFor();
		assert.deepEqual(readDefinition(workspace).rules, [rules[0], rules[2]]);
		await window.close();
	});
});

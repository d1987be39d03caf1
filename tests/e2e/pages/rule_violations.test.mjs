// The rule-violation page: the violations of the last validation,
// "Validate" and "Allow".
import assert from 'node:assert/strict';
import { rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { followMenu, openWorkspace, origin, startApp, storedNotice, tableCells, waitFor } from './app.mjs';
import { definitionWithLayers, makeWorkspace, readDefinition, twoLayerWorkspace } from './workspace_fixture.mjs';

let app;
before(async () => (app = await startApp()));
after(() => app.stop());

const allowedNotice = 'Scanned source code and checked for validations successfully.';
const duplicateAlert = 'This rule already exists.';

async function openViolations(workspace, options) {
	const window = await openWorkspace(app, workspace, { path: '/rules', ...options });
	return window;
}

describe('rule-violation page', () => {
	test('lists the violation; "Allow" stores the rule, validates again and leaves none', async () => {
		const workspace = twoLayerWorkspace();
		const window = await openViolations(workspace);
		const { page } = window;
		await page.getByText('1 rule violations found!').waitFor();
		assert.deepEqual(await tableCells(window), [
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
		assert.equal(await page.getByText(storedNotice).count(), 0);
		const stored = readDefinition(workspace);
		assert.deepEqual(stored.rules, [{ from: 'ui', to: 'base' }]);
		assert.deepEqual(stored.rule_violations, []);
		await window.close();
	});

	test('allowing a pair whose rule exists only unsaved in the page shows the alert, and nothing else happens', async () => {
		const window = await openViolations(twoLayerWorkspace());
		const save = window.gate('save_architecture_config');
		const allow = window.page.getByRole('button', { name: 'Allow' });
		await allow.click();
		await save.arrived;
		await allow.click();
		await waitFor('the alert of a rule that exists', () => window.alerts.length === 1);
		await window.settled();
		assert.deepEqual(window.alerts, [duplicateAlert]);
		assert.equal(window.callsOf('save_architecture_config').length, 1);

		save.open();
		await window.page.getByText('No rule violations found.').waitFor();
		assert.equal(window.callsOf('validation_handler').length, 2, 'the loader, then the one after the save');
		await window.close();
	});

	test('"Validate" takes over the stored rules and shows its notice for 3 seconds', async () => {
		const workspace = twoLayerWorkspace();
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
		const workspace = twoLayerWorkspace();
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
		await waitFor("the alert with the command's text", () => window.alerts.length === 1);
		await window.settled();
		assert.deepEqual(window.alerts, [expected]);
		assert.equal(await window.page.getByText('1 rule violations found!').count(), 1);
		assert.equal((await tableCells(window)).length, 1);
		assert.equal(await window.page.getByText(allowedNotice).count(), 0);
		await window.close();
	});

	test('a failed save in "Allow" shows the failure dialog, keeps the rule unsaved and does not validate', async () => {
		const { window, workspace, expected } = await afterManifestLost('save_architecture_config', { payload: {} });

		await window.page.getByRole('button', { name: 'Allow' }).click();
		const dialog = window.page.getByRole('dialog');
		await dialog.getByText('Failed to save the changes.').waitFor();
		assert.equal((await dialog.locator('p').textContent()).trim(), expected);
		await window.settled();
		assert.equal(window.callsOf('validation_handler').length, 1, 'only the loader validated');
		assert.equal((await tableCells(window)).length, 1);
		await dialog.getByRole('button', { name: 'Close' }).click();

		await followMenu(window, '/settings/rules');
		assert.deepEqual(await tableCells(window), [['ui', 'base', 'Allowed', '']]);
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
		const workspace = twoLayerWorkspace();
		const window = await openWorkspace(app, workspace, { path: '/settings/rules' });
		writeFileSync(join(workspace, 'architecture-def.json'), '{"layers": [');
		await followMenu(window, '/rules');
		await window.page
			.getByRole('heading', { level: 1, name: '500 Failed to fetch data from the API' })
			.waitFor();
		await window.close();
	});

	test('"Edit Rules" leads to the rules page', async () => {
		const window = await openViolations(twoLayerWorkspace());
		await window.page.getByRole('link', { name: 'Edit Rules' }).click();
		await window.page.waitForURL(`${origin}/settings/rules`);
		await window.page.getByRole('heading', { name: 'Dependency Rules', exact: true }).waitFor();
		await window.close();
	});
});

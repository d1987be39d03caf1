// The workspace frame: its loader, the error pages, the menu and preloading.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { chooseWorkspace, drawnFrame, followMenu, openWorkspace, origin, startApp, waitFor } from './app.mjs';
import { definitionWithLayers, makeWorkspace, temporaryFolder } from './workspace_fixture.mjs';

let app;
before(async () => (app = await startApp()));
after(() => app.stop());

const brokenDefinition = '{"layers": [<b>broken</b>]}';

async function enterWorkspace(folder) {
	const window = await app.openWindow();
	await chooseWorkspace(window, folder);
	return window;
}

function menuEntry(window, name, group) {
	return window.page.getByRole('list', { name: group }).getByRole('link', { name, exact: true });
}

async function activeEntries(window) {
	return window.page.locator('nav a.menu-active').allTextContents().then((texts) => texts.map((t) => t.trim()));
}

describe('rejected loaders', () => {
	test('reach the root error page as plain text, and "Change Directory" leads back', async () => {
		const withMarkup = join(temporaryFolder(), '<img src=x id=injected onerror=window.injected=1>');
		mkdirSync(withMarkup);
		const notAWorkspace = temporaryFolder();
		writeFileSync(join(notAWorkspace, 'Cargo.toml'), '[package]\nname = "single"\nversion = "0.1.0"\n');
		const broken = makeWorkspace({ members: { core: [] }, definition: brokenDefinition });
		const cases = [
			{ folder: withMarkup, command: 'get_architecture_config' },
			{ folder: broken, command: 'get_architecture_config' },
			{ folder: notAWorkspace, command: 'scan_codebase' }
		];
		for (const { folder, command } of cases) {
			const expected = (await app.harness.invoke(command, { path: folder })).error;
			assert.ok(expected, `${command} rejects ${folder}`);
			const window = await enterWorkspace(folder);
			await window.page.getByRole('alert').filter({ hasText: expected }).waitFor();
			assert.equal((await window.page.getByRole('alert').textContent()).trim(), expected);
			assert.equal(await window.page.locator('#injected').count(), 0);
			assert.equal(await window.page.evaluate(() => window.injected), undefined);
			await window.page.getByRole('button', { name: 'Change Directory' }).click();
			await window.page.getByRole('heading', { name: 'Rust Codebase Analyzer' }).waitFor();
			await window.close();
		}
	});

	test("a page's failure shows the workspace error page inside the frame", async () => {
		const workspace = makeWorkspace({ members: { core: [] }, definition: definitionWithLayers({}) });
		const window = await enterWorkspace(workspace);
		await window.page.waitForURL(`${origin}/overview`);
		await menuEntry(window, 'Architecture Decisions', 'Documentation').click();
		await window.page.waitForURL(`${origin}/decisions`);

		writeFileSync(join(workspace, 'architecture-def.json'), brokenDefinition);
		const expected = (await app.harness.invoke('get_layer_graph_data', { path: workspace })).error;
		await menuEntry(window, 'Workspace', 'Insights').click();
		await window.page.getByRole('heading', { level: 1, name: `500 ${expected}` }).waitFor();
		assert.ok(expected.startsWith('could not read the config file: '));
		assert.equal(await window.page.locator('nav').count(), 1);
		assert.equal(await window.page.getByTestId('workspace-path').textContent(), workspace);
		await window.close();
	});

	test('a reload forgets the folder: the loader fails with the argument error of `path`', async () => {
		const workspace = makeWorkspace({ members: { core: [] } });
		const window = await enterWorkspace(workspace);
		await window.page.waitForURL(`${origin}/overview`);
		await menuEntry(window, 'Packages', 'Insights').click();
		await window.page.waitForURL(`${origin}/packages`);
		await window.page.reload();
		await window.page
			.getByRole('alert')
			.filter({ hasText: 'invalid args `path` for command `get_architecture_config`: invalid type: null, expected a string' })
			.waitFor();
		await window.close();
	});
});

describe('navigation menu', () => {
	test('marks the entries whose path starts the address; moving reads no definition again', async () => {
		const workspace = makeWorkspace({ members: { core: [] } });
		const window = await enterWorkspace(workspace);
		await window.page.waitForURL(`${origin}/overview`);
		const steps = [
			{ group: 'Insights', entry: 'Packages', path: '/packages' },
			{ group: 'Settings', entry: 'Packages', path: '/settings/packages' },
			{ group: 'Settings', entry: 'Layers', path: '/settings/layer' },
			{ group: 'Settings', entry: 'Rules', path: '/settings/rules' },
			{ group: 'Settings', entry: 'Domains', path: '/domains' },
			{ group: 'Documentation', entry: 'Architecture Decisions', path: '/decisions' },
			{ group: 'Insights', entry: 'Rule Violations', path: '/rules' },
			{ group: 'Insights', entry: 'Workspace', path: '/overview' }
		];
		for (const { group, entry, path } of steps) {
			await menuEntry(window, entry, group).click();
			await window.page.waitForURL(`${origin}${path}`);
			assert.deepEqual(await activeEntries(window), [entry], path);
		}
		await window.settled();
		assert.equal(window.callsOf('get_architecture_config').length, 1);
		assert.equal(
			window.callsOf('scan_codebase').length,
			3,
			'the frame once, the packages page once, the package integration page once'
		);
		await window.close();
	});

	test('resting the pointer on a link runs its loader without following it', async () => {
		const workspace = makeWorkspace({ members: { core: [] } });
		const window = await enterWorkspace(workspace);
		await window.page.waitForURL(`${origin}/overview`);
		assert.equal(window.callsOf('validation_handler').length, 0);
		await menuEntry(window, 'Rule Violations', 'Insights').hover();
		await waitFor('the validation that the resting pointer starts', () => window.callsOf('validation_handler').length === 1);
		await window.settled();
		assert.deepEqual(window.callsOf('validation_handler')[0].args, { path: workspace });
		assert.equal(window.page.url(), `${origin}/overview`);
		// Following the link now uses the preloaded outcome.
		await menuEntry(window, 'Rule Violations', 'Insights').click();
		await window.page.waitForURL(`${origin}/rules`);
		assert.equal(window.callsOf('validation_handler').length, 1);
		await window.close();
	});
});

describe('the page area', () => {
	// The window's own size, so that the pages below are taller than it.
	const viewport = { width: 800, height: 600 };
	const packageNames = Array.from({ length: 30 }, (_, index) => `package_${String(index).padStart(2, '0')}`);

	function pageArea(window) {
		return window.page.locator('main');
	}

	// Scrolls the page area to `top` (or as far as it goes) and answers where it is.
	function scrollPageArea(window, top) {
		return pageArea(window).evaluate((area, top) => {
			area.scrollTop = top;
			return area.scrollTop;
		}, top);
	}

	test('a page opened from a scrolled page starts at its top', async () => {
		const workspace = makeWorkspace({
			members: Object.fromEntries(packageNames.map((name) => [name, []])),
			definition: definitionWithLayers({}, packageNames)
		});
		const steps = [
			{
				from: '/packages',
				async leave(window) {
					await window.page.getByRole('tab', { name: 'Tab2' }).click();
					await window.page.getByRole('heading', { name: 'Technology Separation' }).waitFor();
					assert.ok((await scrollPageArea(window, 100000)) > 0, 'the metrics are taller than the window');
					await window.page.locator('tbody tr').last().click();
				},
				to: `/packages/${packageNames.at(-1)}`,
				shown: (window) => window.page.getByRole('button', { name: 'Edit' })
			},
			{
				from: '/settings/packages',
				async leave(window) {
					await window.page.getByText(`Integrated (${packageNames.length})`).waitFor();
					assert.ok((await scrollPageArea(window, 100000)) > 0, 'the lists are taller than the window');
					await followMenu(window, '/settings/layer');
				},
				to: '/settings/layer',
				shown: (window) => window.page.getByRole('heading', { name: 'Layers', level: 1 })
			}
		];
		for (const { from, leave, to, shown } of steps) {
			const window = await openWorkspace(app, workspace, { path: from, viewport });
			await leave(window);
			await window.page.waitForURL(`${origin}${to}`);
			await shown(window).waitFor();
			await drawnFrame(window);
			assert.equal(await pageArea(window).evaluate((area) => area.scrollTop), 0, to);
			assert.ok(await shown(window).isVisible());
			await window.close();
		}
	});

	test('a domain renamed in place stays where the user was', async () => {
		const domain = { name: 'billing', description: '', dsl: '', domain_type: 'Core', packages: packageNames };
		const workspace = makeWorkspace({
			members: { core: [] },
			definition: { ...definitionWithLayers({}, packageNames), domains: [domain] }
		});
		const window = await openWorkspace(app, workspace, { path: '/domains', viewport });
		await window.page.locator('tbody tr').click();
		await window.page.waitForURL(`${origin}/domains/billing`);
		const scrolled = await scrollPageArea(window, 120);
		assert.equal(scrolled, 120);
		await window.page.getByLabel('Name', { exact: true }).fill('invoicing');
		await window.page.getByLabel('Name', { exact: true }).press('Tab');
		await window.page.waitForURL(`${origin}/domains/invoicing`);
		await drawnFrame(window);
		assert.equal(await pageArea(window).evaluate((area) => area.scrollTop), scrolled);
		await window.close();
	});
});

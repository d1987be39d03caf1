// The page shells: the start page is drawn into its shell, so the window
// shows it before any script has run; the addresses without a shell of their
// own get an empty one, on which the router draws the address's page.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { chooseCrate, origin, startApp } from './app.mjs';
import { makeCrate } from './workspace_fixture.mjs';

const heading = 'Rust Codebase Analyzer';

let app;
before(async () => (app = await startApp()));
after(() => app.stop());

const shellText = async (path) => {
	const asset = await app.harness.asset(path);
	return { path: asset.path, html: Buffer.from(asset.base64, 'base64').toString('utf8') };
};

describe('page shells', () => {
	test('the start page stands in its shell before any script runs', async () => {
		const window = await app.openWindow({ withoutPageScripts: true });
		await window.page.getByRole('heading', { level: 1, name: heading }).waitFor();
		// Until the script takes the page over, the cards tell that a press does nothing.
		for (const card of ['Cargo Workspace', 'Single Crate']) {
			assert.ok(await window.page.getByRole('button', { name: new RegExp(card) }).isDisabled(), card);
		}
		await window.close();
	});

	test('an address without a shell of its own gets the empty shell, not the start page', async () => {
		const start = await shellText('/');
		assert.equal(start.path, '/index.html');
		assert.ok(start.html.includes(heading));
		for (const address of ['/crate/tool', '/packages/core', '/domains/a%2Fb', '/decisions/x']) {
			const shell = await shellText(address);
			assert.equal(shell.path, '/fallback.html', address);
			assert.ok(!shell.html.includes(heading), address);
		}
	});

	test("a reload on a crate's page draws that page's outcome, never the start page", async () => {
		const window = await app.openWindow();
		await chooseCrate(window, makeCrate('tool'));
		await window.page.waitForURL(`${origin}/crate/tool`);
		await window.page.reload();
		// The folder is forgotten, so the crate's loader fails: the root error page.
		await window.page.getByRole('alert').filter({ hasText: 'Failed to fetch data from the API' }).waitFor();
		assert.equal(await window.page.getByRole('heading', { name: heading }).count(), 0);
		await window.close();
	});
});

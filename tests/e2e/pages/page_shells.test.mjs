// The page shells: ten copies of one empty document that starts the
// application; an address without a shell of its own gets the index shell,
// on which the router draws the address's page.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { chooseCrate, origin, startApp } from './app.mjs';
import { makeCrate } from './workspace_fixture.mjs';

const heading = 'Rust Codebase Analyzer';
// What a reload shows on a workspace page: the folder is forgotten.
const forgottenFolder = 'invalid args `path` for command `get_architecture_config`';

const shells = [
	'/index.html',
	'/overview.html',
	'/packages.html',
	'/rules.html',
	'/domains.html',
	'/decisions.html',
	'/decisions/new.html',
	'/settings/layer.html',
	'/settings/packages.html',
	'/settings/rules.html'
];

let app;
before(async () => (app = await startApp()));
after(() => app.stop());

const served = async (path) => {
	const asset = await app.harness.asset(path);
	return { path: asset.path, html: Buffer.from(asset.base64, 'base64').toString('utf8') };
};

// The body of a shell without its boot script.
const bodyWithoutScript = (html) =>
	html
		.slice(html.indexOf('<body'), html.indexOf('</body>'))
		.replace(/<script>[\s\S]*?<\/script>/, '')
		.replace(/\s+/g, ' ');

describe('page shells', () => {
	test('each of the ten is an empty document whose assets resolve from its own place', async () => {
		for (const shell of shells) {
			const { path, html } = await served(shell);
			assert.equal(path, shell);
			assert.equal(
				bodyWithoutScript(html),
				'<body data-sveltekit-preload-data="hover"> <div style="display: contents"> </div> ',
				shell
			);
			const depth = shell.split('/').length - 2;
			const prefix = shell === '/index.html' ? '/' : depth === 0 ? './' : '../';
			const assets = [...html.matchAll(/(?:href|import\()\s*"([^"]*_app\/[^"]*)"/g)].map((found) => found[1]);
			assert.ok(assets.length > 0, shell);
			for (const asset of assets) assert.ok(asset.startsWith(`${prefix}_app/`), `${shell}: ${asset}`);
		}
		assert.match((await served('/index.html')).html, /base: ""/);
	});

	test('the start page has no shell of its own: nothing shows before the script runs', async () => {
		const window = await app.openWindow({ withoutPageScripts: true, startPage: false });
		await window.page.goto(`${origin}/`);
		assert.equal((await window.page.locator('body').innerText()).trim(), '');
		assert.equal(await window.page.getByRole('button').count(), 0);
		await window.close();
	});

	test('an address without a shell of its own gets the index shell', async () => {
		const index = await served('/');
		assert.equal(index.path, '/index.html');
		for (const address of ['/crate/tool', '/packages/core', '/domains/a%2Fb', '/decisions/x', '/overview/']) {
			const shell = await served(address);
			assert.equal(shell.path, '/index.html', address);
			assert.equal(shell.html, index.html, address);
		}
		assert.equal((await served('/fallback.html')).path, '/index.html');
	});

	test('a direct load of any address starts the router on that address', async () => {
		const window = await app.openWindow();
		const cases = [
			['/overview', forgottenFolder],
			['/decisions/new', forgottenFolder],
			['/settings/layer', forgottenFolder],
			['/packages/core', forgottenFolder],
			// A final "/" gets the index shell, whose assets resolve from anywhere.
			['/overview/', forgottenFolder],
			['/settings/layer/', forgottenFolder],
			['/crate/tool', 'Failed to fetch data from the API']
		];
		for (const [address, text] of cases) {
			await window.page.goto(`${origin}${address}`);
			await window.page.getByRole('alert').filter({ hasText: text }).waitFor({ timeout: 10_000 });
			assert.equal(new URL(window.page.url()).pathname, address.replace(/(.)\/$/, '$1'), address);
		}
		await window.close();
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

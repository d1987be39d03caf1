// The start page: choosing a workspace or a single crate.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { chooseCrate, chooseWorkspace, origin, startApp, waitFor, within } from './app.mjs';
import { definitionWithLayers, makeCrate, makeWorkspace, temporaryFolder } from './workspace_fixture.mjs';

const crateAlert =
	"Error: Could not find a valid Cargo.toml file in the selected directory. Please ensure you've selected a Rust crate directory.";

let app;
before(async () => (app = await startApp()));
after(() => app.stop());

describe('start page', () => {
	test('picking a workspace lands on its overview with the definition loaded', async () => {
		const workspace = makeWorkspace({
			members: { app: ['core'], core: [] },
			definition: definitionWithLayers({ ui: ['app'], domain: ['core'] }, ['app', 'core'])
		});
		const window = await app.openWindow();
		await chooseWorkspace(window, workspace);

		await window.page.waitForURL(`${origin}/overview`);
		await window.page.getByRole('heading', { name: 'Workspace Overview' }).waitFor();
		assert.equal(await window.page.getByTestId('workspace-path').textContent(), workspace);
		assert.deepEqual(
			window.calls.filter((call) => !call.command.includes('.')).map((call) => call.command).sort(),
			['get_architecture_config', 'get_layer_graph_data', 'scan_codebase']
		);
		assert.ok(window.calls.every((call) => call.command.includes('.') || call.args.path === workspace));
		// The definition that the frame loaded is what a save stores.
		await window.page.getByRole('link', { name: 'Architecture Decisions' }).click();
		await window.page.locator('#savebtn').click();
		await window.page.getByText('Changes have been stored successfully.').waitFor();
		const stored = await app.harness.invoke('get_architecture_config', { path: workspace });
		assert.deepEqual(
			JSON.parse(stored.body).layers.map((layer) => layer.name),
			['ui', 'domain']
		);
		await window.close();
	});

	test('a cancelled folder dialog stays on the start page and forgets the folder chosen before', async () => {
		const workspace = makeWorkspace({ members: { core: [] } });
		const window = await app.openWindow();
		await chooseWorkspace(window, workspace);
		await window.page.waitForURL(`${origin}/overview`);
		await window.page.getByRole('button', { name: 'change directory' }).click();
		await window.page.waitForURL(`${origin}/`);

		for (const card of [/Cargo Workspace/, /Single Crate/]) {
			window.answer('dialog.open', () => null);
			await window.page.getByRole('button', { name: card }).click();
			await window.settled();
			assert.equal(window.page.url(), `${origin}/`);
		}
		assert.equal(window.callsOf('get_package_name').length, 0);
		// Going back into the workspace now runs its loader without a folder.
		await window.page.goBack();
		await window.page
			.getByText('invalid args `path` for command `get_architecture_config`: invalid type: null, expected a string')
			.waitFor();
		await window.close();
	});

	test('a folder without a manifest chosen as a crate shows the alert and stays', async () => {
		const folder = temporaryFolder();
		const expected = await app.harness.invoke('get_package_name', { path: folder });
		const window = await app.openWindow();
		await chooseCrate(window, folder);

		await waitFor('the alert', () => window.alerts.length === 1);
		assert.equal(window.alerts[0], `${crateAlert}\n\nDetails: ${expected.error}`);
		assert.ok(window.consoleLines.some((line) => line.startsWith('Failed to get package name:')));
		assert.equal(window.page.url(), `${origin}/`);
		await window.close();
	});

	test('picking a single crate goes to its page, the name in the address exactly', async () => {
		const name = 'tool"x/<i>y</i>';
		const crate = makeCrate(name);
		const window = await app.openWindow();
		await chooseCrate(window, crate);

		await window.page.waitForURL(`${origin}/crate/${encodeURIComponent(name)}`);
		await window.page.getByRole('heading', { name }).waitFor();
		assert.equal(await window.page.locator('i').count(), 0);
		await window.close();
	});
});

describe('command bridge', () => {
	test('sends null, missing keys, integers and floats as the page meant them', async () => {
		const window = await app.openWindow();
		const prefix = 'invalid args `path` for command `get_architecture_config`: ';
		const cases = [
			['{ path: null }', 'invalid type: null, expected a string'],
			['{ path: undefined }', 'command get_architecture_config missing required key path'],
			['{}', 'command get_architecture_config missing required key path'],
			['{ path: 5 }', 'invalid type: integer `5`, expected a string'],
			['{ path: 1.5 }', 'invalid type: floating point `1.5`, expected a string'],
			['{ path: -0.25 }', 'invalid type: floating point `-0.25`, expected a string']
		];
		for (const [args, detail] of cases) {
			const rejection = await within(
				`the reply to get_architecture_config with ${args}`,
				window.page.evaluate(
					`window.__CORVANE__.invoke('get_architecture_config', ${args}).then(() => 'resolved', (text) => text)`
				)
			);
			assert.equal(rejection, prefix + detail, args);
		}
		await window.close();
	});
});

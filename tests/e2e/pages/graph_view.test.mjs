// The graph view: drawing a back end graph, taps on nodes, the PNG export.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { openWorkspace, origin, startApp, waitFor } from './app.mjs';
import { arranged, drawn, tapNode } from './graph_drawing.mjs';
import { definitionWithLayers, makeWorkspace, temporaryFolder } from './workspace_fixture.mjs';

const pngSignature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

let app;
before(async () => (app = await startApp()));
after(() => app.stop());

async function overviewOf(definition) {
	const workspace = makeWorkspace({ members: { app: ['core'], core: [] }, definition });
	const window = await openWorkspace(app, workspace);
	await window.page.getByRole('heading', { name: 'Layer Overview' }).waitFor();
	return { window, workspace };
}

function exportTo(window, folder) {
	const path = join(folder, 'diagram.png');
	window.answer('dialog.save', () => path);
	window.answer('fs.write_file', (args, bytes) => writeFileSync(args.path, bytes));
	return path;
}

describe('graph view', () => {
	test("draws the layer graph of the workspace's definition with the dagre layout", async () => {
		const definition = definitionWithLayers({ ui: ['app'], domain: ['core'] }, ['app', 'core']);
		definition.packages[0].dependencies = ['core'];
		definition.rules = [{ from: 'ui', to: 'domain' }];
		const { window, workspace } = await overviewOf(definition);
		await waitFor('the layout to stop', () => window.consoleLines.includes('layout stopped'));

		const expected = JSON.parse((await app.harness.invoke('get_layer_graph_data', { path: workspace })).body);
		const shown = await drawn(window);
		assert.deepEqual(
			shown.nodes.map((node) => node.id),
			expected.nodes.map((node) => node.data.id)
		);
		assert.deepEqual(
			shown.edges,
			expected.edges.map((edge) => ({ source: edge.data.source, target: edge.data.target }))
		);
		assert.ok(shown.nodes.length > 0);
		for (const line of ['layout started', 'layout stopped', 'render triggered']) {
			assert.ok(window.consoleLines.includes(line), line);
		}
		await window.close();
	});

	test('exports the whole drawing as a PNG file chosen in the save dialog', async () => {
		const { window } = await overviewOf(definitionWithLayers({ ui: ['app'], domain: ['core'] }));
		const folder = temporaryFolder();
		const path = exportTo(window, folder);
		await window.page.getByRole('button', { name: 'Export' }).click();
		await waitFor('the PNG file to be written', () => existsSync(path));

		assert.deepEqual(window.callsOf('dialog.save')[0].args, {
			options: { title: 'Save Diagram', defaultPath: 'diagram.png', filters: [{ name: 'PNG Image', extensions: ['png'] }] }
		});
		assert.equal(window.callsOf('fs.write_file')[0].args.path, path);
		assert.deepEqual(readFileSync(path).subarray(0, 8), pngSignature);
		await window.close();
	});

	test('a cancelled save dialog writes nothing', async () => {
		const { window } = await overviewOf(definitionWithLayers({ ui: ['app'] }));
		window.answer('dialog.save', () => null);
		await window.page.getByRole('button', { name: 'Export' }).click();
		await waitFor('the save dialog to be called', () => window.callsOf('dialog.save').length === 1);
		await window.settled();
		assert.equal(window.callsOf('fs.write_file').length, 0);
		await window.close();
	});

	test('an empty graph draws nothing and still exports', async () => {
		const { window } = await overviewOf(definitionWithLayers({}));
		assert.deepEqual(await drawn(window), { nodes: [], edges: [] });
		const folder = temporaryFolder();
		const path = exportTo(window, folder);
		const errors = [];
		window.page.on('pageerror', (error) => errors.push(error));
		await window.page.getByRole('button', { name: 'Export' }).click();
		await waitFor('the PNG file to be written', () => existsSync(path));
		assert.deepEqual(errors, []);
		assert.deepEqual(readdirSync(folder), ['diagram.png']);
		await window.close();
	});

	test('a tap on a package node of a clickable view opens its page; a layer box does nothing', async () => {
		const layer = 'Core "x"/<i>y</i>?';
		const { window, workspace } = await overviewOf(definitionWithLayers({ [layer]: ['core'] }, ['app', 'core']));
		await window.page.getByRole('list', { name: 'Insights' }).getByRole('link', { name: 'Packages' }).click();
		await window.page.waitForURL(`${origin}/packages`);
		await arranged(window);

		await tapNode(window, 'app');
		await window.page.waitForURL(`${origin}/packages/app`);
		assert.deepEqual(window.callsOf('handle_metric_request').at(-1).args, { packageName: 'app', path: workspace });

		await window.page.goBack();
		await window.page.waitForURL(`${origin}/packages`);
		await arranged(window);
		await tapNode(window, layer);
		await window.settled();
		assert.equal(window.page.url(), `${origin}/packages`);
		assert.equal(window.callsOf('handle_metric_request').length, 1);
		assert.equal(await window.page.locator('main i').count(), 0);
		await window.close();
	});

	test('a tap on a view that is not clickable goes nowhere', async () => {
		const { window } = await overviewOf(definitionWithLayers({ ui: ['app'] }));
		await arranged(window);
		await tapNode(window, 'ui');
		await window.settled();
		assert.equal(window.page.url(), `${origin}/overview`);
		await window.close();
	});
});

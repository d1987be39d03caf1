// Graphs whose ids Cytoscape would refuse as they come from the back end: a
// layer named "", a layer named like a package, two layers of one name. Each
// is drawn whole, with its labels and edges, and the page around it works.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { followMenu, openWorkspace, origin, startApp } from './app.mjs';
import { arranged, tapNode } from './graph_drawing.mjs';
import { definitionWithLayers, makeWorkspace } from './workspace_fixture.mjs';

let app;
before(async () => (app = await startApp()));
after(() => app.stop());

// app depends on core; the layers as given, in this order.
function workspaceWithLayers(layers) {
	const definition = definitionWithLayers({}, ['app', 'core']);
	definition.layers = layers.map(([name, packages]) => ({ name, description: '', packages }));
	definition.packages[0].dependencies = ['core'];
	return makeWorkspace({ members: { app: ['core'], core: [] }, definition });
}

// The drawing by labels: each node's label with its group's label, each
// edge as the labels of its ends.
function drawnByLabel(window) {
	return window.page.evaluate(() => {
		const cy = document.querySelector('[data-testid="graph-drawing"]')._cyreg.cy;
		const label = (node) => node.data('name');
		return {
			nodes: cy.nodes().map((node) => [label(node), node.isChild() ? label(node.parent().first()) : null]),
			edges: cy.edges().map((edge) => [label(edge.source()), label(edge.target())])
		};
	});
}

async function shown(window, path) {
	if (path !== '/overview') await followMenu(window, path);
	await arranged(window);
	return drawnByLabel(window);
}

describe('graphs with ids that Cytoscape refuses', () => {
	const cases = [
		{
			name: 'a layer named ""',
			layers: [
				['', ['core']],
				['ui', ['app']]
			],
			overview: { nodes: [['', null], ['ui', null]], edges: [['ui', '']] },
			packages: {
				nodes: [['', null], ['ui', null], ['app', 'ui'], ['core', '']],
				edges: [['app', 'core']]
			}
		},
		{
			name: 'a layer named like a package',
			layers: [
				['core', ['core']],
				['ui', ['app']]
			],
			overview: { nodes: [['core', null], ['ui', null]], edges: [['ui', 'core']] },
			packages: {
				nodes: [['core', null], ['ui', null], ['app', 'ui'], ['core', 'core']],
				edges: [['app', 'core']]
			}
		},
		{
			name: 'two layers of one name',
			layers: [
				['base', ['core']],
				['base', ['app']]
			],
			overview: { nodes: [['base', null], ['base', null]], edges: [] },
			packages: {
				nodes: [['base', null], ['base', null], ['app', 'base'], ['core', 'base']],
				edges: [['app', 'core']]
			}
		}
	];
	for (const { name, layers, overview, packages } of cases) {
		test(`${name}: the overview and the packages page draw the whole graph`, async () => {
			const window = await openWorkspace(app, workspaceWithLayers(layers));
			assert.deepEqual(await shown(window, '/overview'), overview);
			assert.equal(await window.page.getByRole('link', { name: 'Layers' }).first().isVisible(), true);
			assert.deepEqual(await shown(window, '/packages'), packages);
			// The rest of the page works: its tabs switch.
			await window.page.getByRole('tab', { name: 'Tab2' }).click();
			await window.page.getByRole('heading', { name: 'Coupling Metrics' }).waitFor();
			await window.close();
		});
	}

	test('a tap on a package named like its layer opens that package', async () => {
		const window = await openWorkspace(app, workspaceWithLayers([['core', ['core']], ['ui', ['app']]]));
		await shown(window, '/packages');
		const packageNode = await window.page.evaluate(() => {
			const cy = document.querySelector('[data-testid="graph-drawing"]')._cyreg.cy;
			return cy.nodes().filter((node) => node.isChild() && node.data('name') === 'core').first().id();
		});
		await tapNode(window, packageNode);
		await window.page.waitForURL(`${origin}/packages/core`);
		await window.close();
	});
});

// The layers page: the cards edited in place, "Delete", the templates, the
// dialog "Create new layer" and the packages without layer.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { followMenu, openWorkspace, startApp, storedNotice, waitFor } from './app.mjs';
import { definitionWithLayers, makeWorkspace, readDefinition, twoLayerWorkspace, waitForStored } from './workspace_fixture.mjs';

let app;
before(async () => (app = await startApp()));
after(() => app.stop());

function workspaceWith(definition) {
	return makeWorkspace({ members: { app: ['core'], core: [] }, definition });
}

const twoLayers = (rules = []) => twoLayerWorkspace({ rules });

async function openLayers(workspace) {
	const window = await openWorkspace(app, workspace, { path: '/settings/layer' });
	await window.page.getByRole('heading', { name: 'Logical Layers' }).waitFor();
	return window;
}

// The card of the layer at that position, opened.
async function openCard(window, position) {
	const card = window.page.locator('details.collapse').nth(position);
	await card.locator('summary').click();
	await card.getByLabel('The name of the layer').waitFor();
	return card;
}

async function cardTitles(window) {
	return window.page.getByTestId('layer-name').allTextContents();
}

// The first save of the page, answered.
async function saveOnce(window) {
	await window.page.locator('#savebtn').click();
	await window.page.getByText(storedNotice).waitFor();
}

const layerNames = (definition) => definition.layers.map((layer) => layer.name);
const rulePairs = (definition) => definition.rules.map((rule) => `${rule.from}>${rule.to}`);

async function runTemplate(window, name, count) {
	await window.page.getByText('Use a template').click();
	await window.page.getByRole('button', { name }).click();
	if (count === undefined) return;
	const dialog = window.page.getByRole('dialog', { name: 'Horizontal Layers' });
	await dialog.getByLabel('Number of layers').fill(String(count));
	await dialog.getByRole('button', { name: 'Create' }).click();
	await dialog.waitFor({ state: 'hidden' });
}

describe('layer cards', () => {
	test('open and close on their title and show the layer', async () => {
		const window = await openLayers(twoLayers());
		assert.deepEqual(await cardTitles(window), ['ui', 'base']);
		const card = await openCard(window, 0);
		assert.equal(await card.getByLabel('The name of the layer').inputValue(), 'ui');
		assert.deepEqual(await card.getByRole('button', { name: /out of the layer/ }).allTextContents().then((t) => t.map((s) => s.trim())), ['app']);
		await card.locator('summary').click();
		await card.getByLabel('The name of the layer').waitFor({ state: 'hidden' });
		await window.close();
	});

	test('a rename drops the blanks around the name and carries over to the rules and the file', async () => {
		const rules = [
			{ from: 'ui', to: 'base' },
			{ from: 'base', to: 'ui' },
			{ from: 'ui', to: 'ui' }
		];
		const workspace = twoLayers(rules);
		const window = await openLayers(workspace);
		const card = await openCard(window, 0);
		const name = card.getByLabel('The name of the layer');
		await name.fill('  front end  ');
		await name.press('Tab');
		await waitForStored(workspace, (definition) => [definition.layers[0], rulePairs(definition)], [
			{ name: 'front end', description: '', packages: ['app'] },
			['front end>base', 'base>front end', 'front end>front end']
		]);
		assert.equal(await name.inputValue(), 'front end');
		assert.deepEqual(await cardTitles(window), ['front end', 'base']);

		// Leaving a description field stores its trimmed text the same way.
		const description = card.getByLabel('Description');
		await description.fill('\n  what the user sees \n');
		await description.press('Tab');
		await waitForStored(workspace, (definition) => definition.layers[0].description, 'what the user sees');
		assert.equal(window.callsOf('save_architecture_config').length, 2);
		await window.close();
	});

	test('"Delete" while the name is being edited applies the edit, then deletes: two saves in order', async () => {
		const workspace = twoLayers([
			{ from: 'ui', to: 'base' },
			{ from: 'base', to: 'base' },
			{ from: 'base', to: 'ui' }
		]);
		const window = await openLayers(workspace);
		const card = await openCard(window, 0);
		await card.getByLabel('The name of the layer').fill(' renamed ');
		await card.getByRole('button', { name: 'Delete' }).click();
		await waitFor('the rename and the deletion to be saved', () => window.callsOf('save_architecture_config').length === 2);
		await waitForStored(workspace, (definition) => [layerNames(definition), rulePairs(definition)], [
			['base'],
			['base>base']
		]);

		const [rename, deletion] = window.callsOf('save_architecture_config').map((call) => call.args.payload);
		assert.deepEqual([layerNames(rename), rulePairs(rename)], [
			['renamed', 'base'],
			['renamed>base', 'base>base', 'base>renamed']
		]);
		assert.deepEqual([layerNames(deletion), rulePairs(deletion)], [['base'], ['base>base']]);
		assert.deepEqual(await cardTitles(window), ['base']);
		await window.close();
	});

	test('"Delete" removes the first of two layers of one name and every rule naming it', async () => {
		const workspace = workspaceWith({
			...definitionWithLayers({}, ['app', 'core']),
			layers: [
				{ name: 'twin', description: 'first', packages: ['app'] },
				{ name: 'other', description: '', packages: [] },
				{ name: 'twin', description: 'second', packages: ['core'] }
			],
			rules: [
				{ from: 'other', to: 'twin' },
				{ from: 'other', to: 'other' }
			]
		});
		const window = await openLayers(workspace);
		const card = await openCard(window, 2);
		await card.getByRole('button', { name: 'Delete' }).click();
		await waitForStored(
			workspace,
			(definition) => [definition.layers.map((layer) => layer.description), rulePairs(definition)],
			[['', 'second'], ['other>other']]
		);
		await window.close();
	});

	test('a click on a package chip takes it out of the layer until the next save', async () => {
		const workspace = twoLayers();
		const window = await openLayers(workspace);
		const card = await openCard(window, 1);
		await card.getByRole('button', { name: 'Take core out of the layer' }).click();
		await window.page.getByRole('heading', { name: 'Packages without layer (1)' }).waitFor();
		await window.settled();
		assert.equal(window.callsOf('save_architecture_config').length, 0);
		assert.deepEqual(readDefinition(workspace).layers[1].packages, ['core']);
		await window.close();
	});
});

describe('creating layers', () => {
	test('"Create new layer" takes the texts as typed, also empty, repeated or with markup, and stores at once', async () => {
		const workspace = workspaceWith(definitionWithLayers({}));
		const window = await openLayers(workspace);
		await window.page.getByText('No layers defined yet.').waitFor();
		const typed = [
			{ name: ' spaced ', description: 'lines\ntwo ' },
			{ name: '', description: '' },
			{ name: ' spaced ', description: '' },
			{ name: '<img src=x onerror=window.injected=1>', description: '<b>bold</b>' }
		];
		for (const { name, description } of typed) {
			await window.page.getByRole('button', { name: 'New layer' }).click();
			const dialog = window.page.getByRole('dialog', { name: 'Create new layer' });
			assert.equal(await dialog.getByLabel('Name').inputValue(), '', 'the fields start empty');
			await dialog.getByLabel('Name').fill(name);
			await dialog.getByLabel('Description (optional)').fill(description);
			await dialog.getByRole('button', { name: 'Create' }).click();
			await dialog.waitFor({ state: 'hidden' });
		}
		await waitForStored(
			workspace,
			(definition) => definition.layers,
			typed.map((layer) => ({ ...layer, packages: [] }))
		);
		assert.equal(window.callsOf('save_architecture_config').length, typed.length);
		assert.deepEqual(await cardTitles(window), typed.map((layer) => layer.name));
		assert.equal(await window.page.evaluate(() => window.injected), undefined);

		// "Close" adds nothing.
		await window.page.getByRole('button', { name: 'New layer' }).click();
		await window.page.getByRole('dialog', { name: 'Create new layer' }).getByRole('button', { name: 'Close' }).click();
		assert.equal((await cardTitles(window)).length, typed.length);
		await window.close();
	});

	test('both templates on an empty definition give their layers and rules in order, and a second run adds nothing', async () => {
		const workspace = workspaceWith(definitionWithLayers({}));
		const window = await openLayers(workspace);
		for (let run = 0; run < 2; run++) {
			await runTemplate(window, 'Horizontal Layers', 3);
			await runTemplate(window, 'Clean Architecture');
		}
		await window.settled();
		assert.equal(window.callsOf('save_architecture_config').length, 0, 'templates store nothing themselves');
		await saveOnce(window);

		const definition = readDefinition(workspace);
		assert.deepEqual(definition.layers, [
			{ name: 'Layer 1', description: 'This is layer 1', packages: [] },
			{ name: 'Layer 2', description: 'This is layer 2', packages: [] },
			{ name: 'Layer 3', description: 'This is layer 3', packages: [] },
			{ name: 'Entities', description: 'Enterprise Business Rules', packages: [] },
			{ name: 'Use Cases', description: 'Application-specific Business Rules', packages: [] },
			{ name: 'Interface Adapters', description: 'Interface Adapters for external systems', packages: [] },
			{ name: 'Frameworks & Drivers', description: 'Frameworks and Drivers', packages: [] }
		]);
		const pair = (from, to) => ({ from, to });
		assert.deepEqual(definition.rules, [
			pair('Layer 1', 'Layer 2'),
			pair('Layer 1', 'Layer 1'),
			pair('Layer 2', 'Layer 3'),
			pair('Layer 2', 'Layer 2'),
			pair('Use Cases', 'Entities'),
			pair('Use Cases', 'Use Cases'),
			pair('Interface Adapters', 'Use Cases'),
			pair('Interface Adapters', 'Interface Adapters'),
			pair('Frameworks & Drivers', 'Interface Adapters'),
			pair('Frameworks & Drivers', 'Frameworks & Drivers')
		]);
		await window.close();
	});

	test('"Horizontal Layers" by its count: nothing for 0, negative or empty; the last layer gets no self rule', async () => {
		const cases = [
			{ count: '0', layers: [], rules: [] },
			{ count: '-2', layers: [], rules: [] },
			{ count: '', layers: [], rules: [] },
			{ count: '1', layers: ['Layer 1'], rules: [] },
			{ count: '1.5', layers: ['Layer 1', 'Layer 2'], rules: ['Layer 1>Layer 2', 'Layer 1>Layer 1'] }
		];
		for (const { count, layers, rules } of cases) {
			const workspace = workspaceWith(definitionWithLayers({}));
			const window = await openLayers(workspace);
			await runTemplate(window, 'Horizontal Layers', count);
			await saveOnce(window);
			await waitForStored(workspace, (definition) => [layerNames(definition), rulePairs(definition)], [
				layers,
				rules
			]);
			await window.close();
		}
	});

	test('"Clean Architecture" looks only for the downward rule: an existing self rule comes again', async () => {
		const workspace = workspaceWith({
			...definitionWithLayers({}),
			rules: [
				{ from: 'Use Cases', to: 'Entities' },
				{ from: 'Interface Adapters', to: 'Interface Adapters' }
			]
		});
		const window = await openLayers(workspace);
		await runTemplate(window, 'Clean Architecture');
		await window.page.locator('#savebtn').click();
		await waitForStored(workspace, rulePairs, [
			'Use Cases>Entities',
			'Interface Adapters>Interface Adapters',
			'Interface Adapters>Use Cases',
			'Interface Adapters>Interface Adapters',
			'Frameworks & Drivers>Interface Adapters',
			'Frameworks & Drivers>Frameworks & Drivers'
		]);
		await window.close();
	});
});

describe('packages without layer', () => {
	test('are placed through the menu under their chip, until all are placed', async () => {
		const workspace = workspaceWith({
			...definitionWithLayers({ ui: [], base: [] }, ['core', 'app']),
			planned_packages: [{ name: 'app', dependencies: [], focus: null, description: '' }]
		});
		const window = await openLayers(workspace);
		const { page } = window;
		await page.getByRole('heading', { name: 'Packages without layer (3)' }).waitFor();
		const chips = page.getByTestId('package-without-layer');
		assert.deepEqual(await chips.allTextContents().then((texts) => texts.map((text) => text.trim())), ['app', 'app', 'core']);

		// One menu at a time; another click on its chip closes it.
		await chips.nth(2).click();
		const menu = page.getByRole('list', { name: 'Layers for core' });
		assert.deepEqual(await menu.getByRole('button').allTextContents(), ['ui', 'base']);
		await page.getByRole('button', { name: 'app', exact: true }).first().click();
		await menu.waitFor({ state: 'detached' });
		await page.getByRole('list', { name: 'Layers for app' }).getByRole('button', { name: 'base' }).click();
		await page.getByRole('heading', { name: 'Packages without layer (1)' }).waitFor();
		await page.getByRole('list', { name: 'Layers for app' }).waitFor({ state: 'detached' });

		await page.getByRole('button', { name: 'core', exact: true }).click();
		await page.getByRole('list', { name: 'Layers for core' }).getByRole('button', { name: 'ui' }).click();
		await page.getByText('Perfect. All packages are associated with a layer.').waitFor();
		await page.getByRole('heading', { name: 'Packages without layer (0)' }).waitFor();
		const card = await openCard(window, 1);
		await card.getByRole('button', { name: 'Take app out of the layer' }).waitFor();

		await window.settled();
		assert.equal(window.callsOf('save_architecture_config').length, 0);
		assert.deepEqual(readDefinition(workspace).layers.map((layer) => layer.packages), [[], []]);
		await page.locator('#savebtn').click();
		await waitForStored(workspace, (definition) => definition.layers.map((layer) => layer.packages), [
			['core'],
			['app']
		]);
		await window.close();
	});

	test('with no layers the menu under a chip is empty', async () => {
		const window = await openLayers(workspaceWith(definitionWithLayers({}, ['core'])));
		await window.page.getByRole('button', { name: 'core', exact: true }).click();
		const menu = window.page.getByRole('list', { name: 'Layers for core' });
		assert.equal(await menu.getByRole('button').count(), 0);
		await window.close();
	});
});

test('a broken definition reaches the error page with status 500 and the command\'s text', async () => {
	const workspace = twoLayers();
	const window = await openWorkspace(app, workspace, { path: '/settings/rules' });
	writeFileSync(join(workspace, 'architecture-def.json'), '{"layers": [');
	const expected = (await app.harness.invoke('get_workspace_graph_data', { path: workspace })).error;
	assert.ok(expected);
	await followMenu(window, '/settings/layer');
	await window.page
		.getByRole('heading', { level: 1, name: `500 Failed to fetch architecture: ${expected}` })
		.waitFor();
	await window.close();
});

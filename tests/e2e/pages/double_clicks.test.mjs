// A double click of the mouse on a button whose press takes its row out of
// its list (or its page away) acts once, on the row under the pointer at the
// first click: the second click of the pair lands on whatever slid into its
// place and must do nothing there.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { drawnFrame, openWorkspace, origin, startApp, storedNotice, tableCells } from './app.mjs';
import { definitionWithLayers, makeWorkspace, readDefinition, twoLayerWorkspace, waitForStored } from './workspace_fixture.mjs';

let app;
before(async () => (app = await startApp()));
after(() => app.stop());

const members = { a: [], b: [], c: [], d: [] };
const blank = { dependencies: [], focus: null, description: '' };
const names = (list) => list.map((entry) => entry.name);

// A real double click at the target's centre: the second press comes with
// the click count 2 once the page has drawn what the first one changed (a
// person's second click comes a tenth of a second or more later). `between`
// waits for a change that takes longer than a frame, such as a new page.
async function doubleClick(window, target, between = () => drawnFrame(window)) {
	await target.scrollIntoViewIfNeeded();
	const box = await target.boundingBox();
	const { mouse } = window.page;
	await mouse.move(box.x + box.width / 2, box.y + box.height / 2);
	await mouse.down({ clickCount: 1 });
	await mouse.up({ clickCount: 1 });
	await between();
	await mouse.down({ clickCount: 2 });
	await mouse.up({ clickCount: 2 });
	// Whatever the second click did is drawn by now.
	await drawnFrame(window);
}

function listNames(window, region) {
	return window.page.getByRole('region', { name: region, exact: true }).locator('li .font-mono').allTextContents();
}

function trimmed(locator) {
	return locator.allTextContents().then((texts) => texts.map((text) => text.trim()));
}

// A workspace of the members a, b and c with the given definition, shown
// at `path` through the menu.
async function show(definition, path) {
	const workspace = makeWorkspace({ members, definition: { ...definitionWithLayers({}), ...definition } });
	const window = await openWorkspace(app, workspace, { path });
	return { window, workspace };
}

// Enough names that a list of them lies under the pointer wherever it was:
// prefix00 … prefix19.
function manyNamed(prefix) {
	return Array.from({ length: 20 }, (_, index) => `${prefix}${String(index).padStart(2, '0')}`);
}

const cases = [
	{
		name: '"Remove" on the package integration page',
		// d keeps the list above one row high when a joins it, so that b
		// slides into a's place.
		definition: definitionWithLayers({}, ['a', 'b', 'c']),
		path: '/settings/packages',
		target: (page) => page.getByRole('region', { name: 'Integrated', exact: true }).getByRole('button', { name: 'Remove' }).first(),
		async check(window, workspace) {
			assert.deepEqual(await listNames(window, 'Integrated'), ['b', 'c']);
			assert.deepEqual(await listNames(window, 'Not integrated'), ['a', 'd']);
			await window.page.getByText(storedNotice).waitFor();
			await waitForStored(workspace, (definition) => names(definition.packages), ['b', 'c']);
		}
	},
	{
		name: '"Integrate" on the package integration page',
		definition: {},
		path: '/settings/packages',
		target: (page) => page.getByRole('button', { name: 'Integrate', exact: true }).first(),
		async check(window) {
			assert.deepEqual(await listNames(window, 'Not integrated'), ['b', 'c', 'd']);
			assert.deepEqual(await listNames(window, 'Integrated'), ['a']);
		}
	},
	{
		name: 'the cross that deletes a rule',
		definition: {
			...definitionWithLayers({ x: [], y: [], z: [] }),
			rules: [
				{ from: 'x', to: 'y' },
				{ from: 'y', to: 'z' },
				{ from: 'z', to: 'x' }
			]
		},
		path: '/settings/rules',
		target: (page) => page.getByRole('button', { name: 'Delete the rule from x to y' }),
		async check(window) {
			assert.deepEqual(await tableCells(window), [
				['y', 'z', 'Allowed', ''],
				['z', 'x', 'Allowed', '']
			]);
			// The next click, a sequence of its own, acts again.
			await window.page.getByRole('button', { name: 'Delete the rule from y to z' }).click();
			assert.deepEqual(await tableCells(window), [['z', 'x', 'Allowed', '']]);
		}
	},
	{
		name: '"Delete" of a planned package',
		definition: { planned_packages: ['p1', 'p2', 'p3', 'p4'].map((name) => ({ name, ...blank })) },
		path: '/packages',
		prepare: (window) => window.page.getByRole('tab', { name: 'Tab3' }).click(),
		target: (page) => page.getByTestId('planned-package').first().getByRole('button', { name: 'Delete' }),
		async check(window) {
			assert.deepEqual(await trimmed(window.page.getByTestId('planned-package').locator('.font-mono')), ['p2', 'p3', 'p4']);
		}
	},
	{
		name: "a package's chip on a layer card",
		definition: definitionWithLayers({ x: ['a', 'b', 'c'] }, ['a', 'b', 'c']),
		path: '/settings/layer',
		prepare: (window) => window.page.locator('details.collapse summary').first().click(),
		target: (page) => page.getByRole('button', { name: 'Take a out of the layer' }),
		async check(window) {
			assert.deepEqual(await trimmed(window.page.getByRole('button', { name: /out of the layer/ })), ['b', 'c']);
		}
	},
	{
		name: '"Delete" of a layer card',
		// With the next card open too, its "Delete" moves up into the place
		// of the first card's.
		definition: definitionWithLayers({ x: [], y: [], z: [] }),
		path: '/settings/layer',
		async prepare(window) {
			for (const card of [0, 1]) await window.page.locator('details.collapse summary').nth(card).click();
		},
		target: (page) => page.locator('details.collapse').first().getByRole('button', { name: 'Delete' }),
		async check(window, workspace) {
			assert.deepEqual(await trimmed(window.page.getByTestId('layer-name')), ['y', 'z']);
			await window.page.getByText(storedNotice).waitFor();
			await waitForStored(workspace, (definition) => names(definition.layers), ['y', 'z']);
		}
	},
	{
		name: 'a layer chosen in the menu of a package without layer',
		// Enough chips to fill the rows under the menu once it has closed.
		definition: definitionWithLayers({ x: [], y: [] }, ['a', ...manyNamed('p')]),
		path: '/settings/layer',
		prepare: (window) => window.page.getByTestId('package-without-layer').first().click(),
		target: (page) => page.getByRole('list', { name: 'Layers for a' }).getByRole('button', { name: 'x' }),
		async check(window) {
			assert.deepEqual(await trimmed(window.page.getByTestId('package-without-layer')), manyNamed('p'));
			assert.equal(await window.page.getByRole('list', { name: /^Layers for/ }).count(), 0, 'no menu opened');
		}
	},
	{
		name: '"Allow" of a rule violation',
		workspace: () => twoLayerWorkspace(),
		path: '/rules',
		// The row stays until the validation after the save has answered.
		prepare: (window, held) => (held.validation = window.gate('validation_handler')),
		target: (page) => page.getByRole('button', { name: 'Allow' }),
		between: (window, held) => held.validation.arrived,
		async check(window, workspace, held) {
			held.validation.open();
			await window.page.getByText('No rule violations found.').waitFor();
			assert.deepEqual(window.alerts, [], 'no second "Allow" of the same pair');
			assert.deepEqual(readDefinition(workspace).rules, [{ from: 'ui', to: 'base' }]);
		}
	},
	{
		name: '"Delete" of a domain, then the domain list',
		definition: {
			domains: manyNamed('domain ').map((name) => ({ name, description: '', dsl: '', domain_type: 'Core', packages: [] }))
		},
		path: '/domains',
		prepare: (window) => openEntry(window, 'domain 00'),
		target: (page) => page.getByRole('button', { name: 'Delete' }),
		between: (window) => window.page.waitForURL(`${origin}/domains`).then(() => window.page.locator('tbody tr').first().waitFor()),
		async check(window) {
			assert.equal(window.page.url(), `${origin}/domains`, 'no row of the list opened');
			assert.equal(await window.page.locator('tbody tr').count(), 19);
		}
	},
	{
		name: '"Delete" of a decision, then the decision list',
		definition: { decisions: manyNamed('decision ').map((name) => ({ name, description: '' })) },
		path: '/decisions',
		prepare: (window) => openEntry(window, 'decision 00'),
		target: (page) => page.getByRole('button', { name: 'Delete' }),
		between: (window) => window.page.waitForURL(`${origin}/decisions`).then(() => window.page.locator('tbody tr').first().waitFor()),
		async check(window) {
			assert.equal(window.page.url(), `${origin}/decisions`, 'no row of the list opened');
			assert.equal(await window.page.locator('tbody tr').count(), 19);
		}
	}
];

async function openEntry(window, name) {
	await window.page.locator('tbody tr').filter({ hasText: name }).click();
	await window.page.getByRole('button', { name: 'Delete' }).waitFor();
}

describe('a double click on a button that takes its row away', () => {
	for (const { name, definition, workspace: makeOwn, path, prepare, target, between, check } of cases) {
		test(`acts once: ${name}`, async () => {
			let window, workspace;
			if (makeOwn) {
				workspace = makeOwn();
				window = await openWorkspace(app, workspace, { path });
			} else {
				({ window, workspace } = await show(definition, path));
			}
			// What a case holds back for its later steps, such as a gated command.
			const held = {};
			await prepare?.(window, held);
			await doubleClick(window, target(window.page), between && (() => between(window, held)));
			await check(window, workspace, held);
			await window.close();
		});
	}
});

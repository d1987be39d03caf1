// What opens over a page (the layer menu of a package without layer, the
// template menu, the drawer of a package's details) opens inside the window
// at its own size of 800 × 600 wherever its control stands, near the right
// edge or near the bottom, and gives the page area no horizontal scroll bar.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { openWorkspace, origin, restingBox, startApp } from './app.mjs';
import { definitionWithLayers, makeWorkspace } from './workspace_fixture.mjs';

let app;
before(async () => (app = await startApp()));
after(() => app.stop());

const viewport = { width: 800, height: 600 };

// Six packages without layer: at 800 × 600 the fourth chip stands within a
// menu's width of the right edge. `layers` layers hold none of them.
function workspaceWith(layers) {
	const names = ['app', 'core', 'core-domain', 'storage', 'ui', 'web'];
	const layerNames = Array.from({ length: layers }, (_, index) => `Frameworks & Drivers ${index + 1}`);
	const definition = definitionWithLayers(Object.fromEntries(layerNames.map((name) => [name, []])), names);
	return makeWorkspace({ members: Object.fromEntries(names.map((name) => [name, []])), definition });
}

// Where the element is not shown whole, in words; runs in the window. Each
// of its four sides is the topmost thing at its middle, so that neither the
// window's edge nor the page area's nor the footer cuts it.
function cutOff(element, box) {
	const faults = [];
	const root = document.documentElement;
	if (box.left < 0 || box.top < 0 || box.right > root.clientWidth || box.bottom > root.clientHeight) {
		faults.push(`lies at (${box.left}, ${box.top})–(${box.right}, ${box.bottom}) in a ${root.clientWidth} × ${root.clientHeight} window`);
	}
	const middle = { x: (box.left + box.right) / 2, y: (box.top + box.bottom) / 2 };
	const sides = { left: [box.left + 2, middle.y], right: [box.right - 2, middle.y], top: [middle.x, box.top + 2], bottom: [middle.x, box.bottom - 2] };
	for (const [side, [x, y]] of Object.entries(sides)) {
		const found = document.elementFromPoint(x, y);
		if (!found || !element.contains(found)) faults.push(`the middle of its ${side} side is ${found ? `under <${found.tagName.toLowerCase()}>` : 'outside the window'}`);
	}
	const area = document.querySelector('main');
	if (area.scrollWidth > area.clientWidth) faults.push(`the page area is ${area.scrollWidth} px wide, ${area.clientWidth} px shown`);
	if (root.scrollWidth > root.clientWidth) faults.push(`the document is ${root.scrollWidth} px wide`);
	return faults;
}

// Each control that opens something over the page, from where it stands:
// `open` opens one after the other and yields, for each, its name and what
// it opened.
const openers = [
	{
		described: 'the layer menu of each package without layer, its chip at the bottom of the page area',
		layers: 4,
		path: '/settings/layer',
		async *open(page) {
			const chips = page.getByTestId('package-without-layer');
			await chips.first().waitFor();
			for (const chip of await chips.all()) {
				const name = (await chip.textContent()).trim();
				await chip.evaluate((element) => element.scrollIntoView({ block: 'end' }));
				await chip.click();
				const menu = page.getByRole('list', { name: `Layers for ${name}` });
				yield [`the menu of ${name}`, menu];
				// Closed, so that it covers no other chip.
				await page.keyboard.press('Escape');
				await menu.waitFor({ state: 'detached' });
			}
		}
	},
	{
		described: 'the layer menu of a package without layer, with twenty layers',
		layers: 20,
		path: '/settings/layer',
		async *open(page) {
			const chip = page.getByTestId('package-without-layer').nth(3);
			await chip.evaluate((element) => element.scrollIntoView({ block: 'end' }));
			await chip.click();
			yield ['the menu of storage', page.getByRole('list', { name: 'Layers for storage' })];
		}
	},
	{
		described: 'the template menu',
		layers: 0,
		path: '/settings/layer',
		async *open(page) {
			await page.locator('summary', { hasText: 'Use a template' }).click();
			yield ['the template menu', page.locator('details.dropdown ul')];
		}
	},
	{
		described: "the drawer of a package's details",
		layers: 0,
		path: '/settings/packages',
		async *open(page) {
			await page.getByRole('link', { name: 'Open storage' }).click();
			await page.waitForURL(`${origin}/packages/storage`);
			await page.getByRole('button', { name: 'Edit' }).click();
			yield ['the drawer', page.locator('.drawer-side > div')];
		}
	}
];

describe('menus and drawers at 800 × 600', () => {
	for (const { described, layers, path, open } of openers) {
		test(`${described} opens inside the window`, async () => {
			const window = await openWorkspace(app, workspaceWith(layers), { path, viewport });
			// Every opening's faults, so that one run names them all.
			const faults = {};
			for await (const [name, opened] of open(window.page)) {
				await opened.waitFor();
				const found = await opened.evaluate(cutOff, await opened.evaluate(restingBox));
				if (found.length > 0) faults[name] = found;
			}
			assert.deepEqual(faults, {});
			await window.close();
		});
	}
});

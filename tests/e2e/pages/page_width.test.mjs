// Every page of the workspace frame and of the single-crate frame fits the
// width of the window, from the window's own size of 800 × 600 up: nothing
// lies behind a horizontal scroll bar, no control covers another or is cut
// off, and a long name wraps or is cut with its whole text in a tooltip, so
// that the buttons of a header stay in view. The package names of the
// integration page stay readable: a few lines each, broken between words.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { chooseCrate, follow, openWorkspace, restingBox, startApp } from './app.mjs';
import { drawnLines, endsMidWord } from './drawn_lines.mjs';
import { arranged } from './graph_drawing.mjs';
import { definitionWithLayers, makeCrate, makeWorkspace } from './workspace_fixture.mjs';

let app;
before(async () => (app = await startApp()));
after(() => app.stop());

// The names of one workspace: ordinary ones, or each followed by 200
// letters and no space.
function namesOf(long) {
	const name = (word) => (long ? `${word}${'x'.repeat(200)}` : word);
	return {
		app: name('app'),
		core: name('core'),
		ui: name('ui'),
		base: name('base'),
		planned: ['p1', 'p2', 'p3', 'p4'].map(name),
		domain: name('billing'),
		decision: name('events'),
		crate: name('tool'),
		text: name('text')
	};
}

// app depends on core against the layers' rules: one rule violation.
function workspaceOf(names) {
	const definition = {
		...definitionWithLayers({ [names.ui]: [names.app], [names.base]: [names.core] }, [names.app, names.core]),
		rules: [{ from: names.base, to: names.base }],
		planned_packages: names.planned.map((name) => ({ name, dependencies: [], focus: null, description: '' })),
		domains: [{ name: names.domain, description: names.text, dsl: names.text, domain_type: 'Core', packages: [names.app] }],
		decisions: [{ name: names.decision, description: names.text }]
	};
	return makeWorkspace({ members: { [names.app]: [names.core], [names.core]: [] }, definition });
}

// Each page of the workspace frame with what shows that it is drawn; `then`
// opens what is closed at first.
function workspacePages(names) {
	const heading = (name) => (page) => page.getByRole('heading', { name, exact: true }).first();
	return [
		{ path: '/overview', ready: heading('Layer Overview'), graph: true },
		{ path: '/packages', ready: (page) => page.getByRole('tab', { name: 'Tab1' }), graph: true },
		{ path: '/packages', tab: 'Tab2', ready: heading('Technology Separation') },
		{ path: '/packages', tab: 'Tab3', ready: (page) => page.getByTestId('planned-package').first() },
		{ path: `/packages/${names.app}`, ready: (page) => page.getByRole('button', { name: 'Edit' }), graph: true },
		{ path: '/rules', ready: (page) => page.getByText('1 rule violations found!') },
		{ path: '/settings/rules', ready: heading('Layer Dependency Rules') },
		{
			path: '/settings/layer',
			ready: heading('Logical Layers'),
			async then(page) {
				await page.locator('details.collapse summary').first().click();
				await page.locator('details.collapse').first().evaluate(restingBox);
			}
		},
		{ path: '/settings/packages', ready: (page) => page.getByText('Integrated (2)') },
		{ path: '/domains', ready: heading('Defined Domains') },
		{ path: `/domains/${names.domain}`, ready: (page) => page.getByRole('button', { name: 'Delete' }) },
		{ path: '/decisions', ready: heading('Architecture Decisions') },
		{ path: '/decisions/new', ready: heading('Add an Architecture Decisions') },
		{ path: `/decisions/${names.decision}`, ready: (page) => page.getByRole('button', { name: 'Delete' }) }
	];
}

// What is wrong with the page shown, in words; runs in the window.
function layoutFaults() {
	const faults = [];
	const describe = (element) =>
		`<${element.tagName.toLowerCase()}> "${(element.getAttribute('aria-label') ?? element.textContent).trim().slice(0, 40)}"`;
	const root = document.scrollingElement;
	const area = document.querySelector('main');
	if (root.scrollWidth > innerWidth) faults.push(`the document is ${root.scrollWidth} px wide in a ${innerWidth} px window`);
	if (area.scrollWidth > area.clientWidth) faults.push(`the page area is ${area.scrollWidth} px wide, ${area.clientWidth} px shown`);

	// Each control is whole and the topmost thing at its left end, middle
	// and right end; an inline one that wraps, at the middle of each line.
	const controls = area.querySelectorAll('a, button, input, select, textarea, summary, [role="link"], [role="tab"]');
	for (const control of controls) {
		if (!control.checkVisibility({ visibilityProperty: true, opacityProperty: true })) continue;
		control.scrollIntoView({ block: 'center', inline: 'nearest' });
		const boxes = [...control.getClientRects()].filter((box) => box.width > 0 && box.height > 0);
		const points = boxes.length === 1
			? [boxes[0].left + 2, boxes[0].left + boxes[0].width / 2, boxes[0].right - 2].map((x) => [x, boxes[0].top + boxes[0].height / 2])
			: boxes.map((box) => [box.left + box.width / 2, box.top + box.height / 2]);
		for (const [x, y] of points) {
			const found = document.elementFromPoint(x, y);
			if (found && control.contains(found)) continue;
			faults.push(`${describe(control)} at (${Math.round(x)}, ${Math.round(y)}) is under ${found ? describe(found) : 'the window edge'}`);
			break;
		}
	}

	// The header bar holds its title and buttons; a table stays inside its box.
	for (const header of area.querySelectorAll('.header')) {
		const bar = header.getBoundingClientRect();
		for (const part of header.children) {
			// Not a closed dialog or a notice placed over the page.
			if (!part.checkVisibility() || getComputedStyle(part).position === 'fixed') continue;
			const box = part.getBoundingClientRect();
			if (box.top < bar.top || box.bottom > bar.bottom) faults.push(`${describe(part)} sticks out of the header bar`);
		}
	}
	for (const table of area.querySelectorAll('table')) {
		if (table.offsetWidth > table.parentElement.clientWidth) faults.push(`${describe(table)} is wider than its box`);
	}

	// Text cut with an ellipsis keeps its whole text in a tooltip.
	for (const element of area.querySelectorAll('*')) {
		if (getComputedStyle(element).textOverflow !== 'ellipsis' || element.scrollWidth <= element.clientWidth) continue;
		if (element.closest('[title]')?.title !== element.textContent.trim()) faults.push(`${describe(element)} is cut without a tooltip`);
	}
	area.scrollTo(0, 0);
	return faults;
}

// The buttons of the header bar lie inside the window, whatever its title.
function headerButtonsOutside() {
	return [...document.querySelectorAll('main .header button, main .header a.btn')]
		.filter((button) => {
			const box = button.getBoundingClientRect();
			return box.left < 0 || box.right > innerWidth;
		})
		.map((button) => button.textContent.trim());
}

async function faultsOf(window) {
	const outside = await window.page.evaluate(headerButtonsOutside);
	const faults = await window.page.evaluate(layoutFaults);
	return [...faults, ...outside.map((name) => `the header's button "${name}" is out of view`)];
}

const windows = [
	{ names: 'ordinary names', long: false, viewport: { width: 800, height: 600 } },
	{ names: 'names of 200 letters', long: true, viewport: { width: 800, height: 600 } },
	{ names: 'ordinary names', long: false, viewport: { width: 1024, height: 768 } },
	{ names: 'names of 200 letters', long: true, viewport: { width: 1440, height: 900 } }
];

describe('the width of the pages', () => {
	for (const { names: described, long, viewport } of windows) {
		const size = `${viewport.width} × ${viewport.height}`;

		test(`every workspace page fits a window of ${size}, with ${described}`, async () => {
			const names = namesOf(long);
			const window = await openWorkspace(app, workspaceOf(names), { viewport });
			// Every page's faults, so that one run names them all.
			const faults = {};
			for (const { path, tab, ready, graph, then } of workspacePages(names)) {
				if (new URL(window.page.url()).pathname !== path) await follow(window, path);
				if (tab) await window.page.getByRole('tab', { name: tab }).click();
				await ready(window.page).waitFor();
				if (graph) await arranged(window);
				await then?.(window.page);
				const found = await faultsOf(window);
				if (found.length > 0) faults[`${path.slice(0, 30)}${tab ? ` ${tab}` : ''}`] = found;
			}
			assert.deepEqual(faults, {});
			await window.close();
		});

		test(`the single-crate page fits a window of ${size}, with ${described}`, async () => {
			const window = await app.openWindow({ viewport });
			await chooseCrate(window, makeCrate(namesOf(long).crate));
			await window.page.getByRole('button', { name: 'Edit' }).waitFor();
			await arranged(window);
			assert.deepEqual(await faultsOf(window), []);
			await window.close();
		});
	}
});

describe('the planned packages at 800 × 600', () => {
	test('each card\'s "Delete" deletes that card', async () => {
		const names = namesOf(false);
		const window = await openWorkspace(app, workspaceOf(names), { path: '/packages', viewport: { width: 800, height: 600 } });
		await window.page.getByRole('tab', { name: 'Tab3' }).click();
		const cards = window.page.getByTestId('planned-package');
		for (const expected of [['p2', 'p3', 'p4'], ['p3', 'p4'], ['p4']]) {
			// Pressed where the user sees it, whatever lies on top.
			const button = cards.first().getByRole('button', { name: 'Delete' });
			await button.scrollIntoViewIfNeeded();
			const box = await button.boundingBox();
			await window.page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
			await cards.nth(expected.length).waitFor({ state: 'detached' });
			assert.deepEqual((await cards.locator('.font-mono').allTextContents()).map((name) => name.trim()), expected);
		}
		await window.close();
	});
});

// Each list of the integration page: where each row stands and the lines
// of its name.
async function drawnNames(page) {
	const lists = [];
	for (const section of await page.locator('main section').all()) {
		const rows = [];
		for (const row of await section.locator('li').all()) {
			rows.push({ top: (await row.boundingBox()).y, lines: await row.locator('.font-mono').evaluate(drawnLines) });
		}
		lists.push({ list: await section.getAttribute('aria-label'), rows });
	}
	return lists;
}

describe('the names on the package integration page', () => {
	// Names of 30 characters, with and without hyphens, in both lists.
	const notIntegrated = ['backgroundtaskinterfaceservice', 'core-domain', 'nexus-background-task-services'];
	const integrated = ['event-store', 'nexus-background-task-adapters', 'storageadapterpostgresqlclient'];
	const sizes = [
		{ viewport: { width: 800, height: 600 }, rowsPerLine: 1 },
		{ viewport: { width: 1024, height: 768 }, rowsPerLine: 1 },
		{ viewport: { width: 1440, height: 900 }, rowsPerLine: 2 }
	];

	for (const { viewport, rowsPerLine } of sizes) {
		test(`at ${viewport.width} × ${viewport.height} rows stand ${rowsPerLine} to a line, each name in at most two lines broken between words`, async () => {
			const members = Object.fromEntries([...notIntegrated, ...integrated].map((name) => [name, []]));
			const workspace = makeWorkspace({ members, definition: definitionWithLayers({}, integrated) });
			const window = await openWorkspace(app, workspace, { path: '/settings/packages', viewport });
			await window.page.getByRole('heading', { name: 'Integrated (3)', exact: true }).waitFor();
			const faults = [];
			for (const { list, rows } of await drawnNames(window.page)) {
				const perLine = rows.filter((row) => row.top === rows[0].top).length;
				if (perLine !== rowsPerLine) faults.push(`${list}: ${perLine} rows to a line`);
				for (const { lines } of rows) {
					const name = lines.join('');
					if (lines.length > 2) faults.push(`${list}: "${name}" takes ${lines.length} lines`);
					const broken = lines.slice(0, -1).find(endsMidWord);
					if (broken !== undefined) faults.push(`${list}: "${name}" breaks inside a word after "${broken}"`);
				}
			}
			assert.deepEqual(faults, []);
			await window.close();
		});
	}
});

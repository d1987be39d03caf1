// Names and texts at the window's own size of 800 × 600: a name in a table
// or list, and the name of the page's subject in its heading, is broken only
// after a hyphen or between words (inside a word only where the word is
// longer than a line), a name of 30 characters in two lines at most; a
// heading's name is shown whole, never cut. However long the workspace's path
// and the text of a save's failure, the page is no wider than the window and
// the text stays inside its dialog.
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { chooseCrate, follow, openWorkspace, startApp } from './app.mjs';
import { drawnLines, endsMidWord } from './drawn_lines.mjs';
import { definitionWithLayers, makeCrate, makeWorkspace, underLongFolders } from './workspace_fixture.mjs';

let app;
before(async () => (app = await startApp()));
after(() => app.stop());

const viewport = { width: 800, height: 600 };

// Packages and layers of 29 and 30 characters, one package of 42. The first
// package depends on the second against the only rule: one violation.
const packages = ['nexus-background-task-iface-0', 'omicron-sled-agent-config-api', 'nexus-reconfigurator-cli-integration-tests'];
const layers = ['nexus-background-task-services', 'omicron-control-plane-adapters'];
const domainName = 'Control plane and sled management domain';

function namedWorkspace() {
	const definition = {
		...definitionWithLayers({ [layers[0]]: [packages[0]], [layers[1]]: [packages[1]] }, packages),
		rules: [{ from: layers[1], to: layers[0] }],
		planned_packages: packages.map((name) => ({ name, dependencies: [], focus: null, description: '' })),
		domains: [{ name: domainName, description: '', dsl: '', domain_type: 'Core', packages }],
		decisions: [{ name: 'background-tasks-stay-in-nexus', description: 'Each task behind its interface.' }]
	};
	return makeWorkspace({ members: { [packages[0]]: [packages[1]], [packages[1]]: [], [packages[2]]: [] }, definition });
}

// What is wrong with how a name is drawn, in words: broken inside a word, or
// a name of 30 characters in more than `most` lines.
function lineFaults(lines, most = 2) {
	const name = lines.join('').trim();
	const faults = [];
	if (name.length <= 30 && lines.length > most) faults.push(`"${name}" takes ${lines.length} lines`);
	const broken = lines.slice(0, -1).find(endsMidWord);
	if (broken !== undefined) faults.push(`"${name}" breaks inside a word after "${broken}"`);
	return faults;
}

describe('the names in tables and lists at 800 × 600', () => {
	// Each table or list of names, by the page that shows it and its names' cells.
	const lists = [
		{ path: '/packages', tab: 'Tab2', names: 'tbody td:first-child' },
		{ path: '/packages', tab: 'Tab3', names: '[data-testid="planned-package"] .font-mono' },
		{ path: '/rules', names: 'tbody td:nth-child(-n+2)' },
		// The layers' badges share the narrowest column with the sentence that
		// explains the violation: at this size they keep only the hyphens' breaks.
		{ path: '/rules', names: 'tbody .badge', most: 4 },
		{ path: '/settings/rules', names: 'tbody td:nth-child(-n+2)' },
		{ path: '/domains', names: 'tbody td:first-child > div:first-child' },
		{ path: `/domains/${domainName}`, names: '[aria-label="Associated packages"] span' },
		{ path: '/decisions', names: 'tbody td:first-child' }
	];

	test('break after a hyphen or between words, a name of 30 characters in two lines at most', async () => {
		const window = await openWorkspace(app, namedWorkspace(), { viewport });
		const faults = {};
		for (const { path, tab, names, most } of lists) {
			if (decodeURIComponent(new URL(window.page.url()).pathname) !== path) await follow(window, path);
			if (tab) await window.page.getByRole('tab', { name: tab }).click();
			const cells = window.page.locator(names);
			await cells.first().waitFor();
			const found = [];
			for (const cell of await cells.all()) found.push(...lineFaults(await cell.evaluate(drawnLines), most));
			if (found.length > 0) faults[`${path.slice(0, 30)} ${tab ?? names}`] = found;
		}
		assert.deepEqual(faults, {});
		await window.close();
	});
});

// Whether the element's text is cut: by an ellipsis, or by a box that clips
// what it holds, itself, inside it or around it; runs in the window.
function cutOff(element) {
	const boxes = [...element.querySelectorAll('*')];
	for (let box = element; box && box !== document.body; box = box.parentElement) boxes.push(box);
	return boxes.some((box) => {
		const style = getComputedStyle(box);
		const clips = style.textOverflow === 'ellipsis' || style.overflowX !== 'visible';
		return clips && box.scrollWidth > box.clientWidth;
	});
}

describe("the subject's name in a page's heading at 800 × 600", () => {
	const name = packages[2];
	const headings = [
		{
			page: 'the package page',
			async open() {
				const window = await openWorkspace(app, namedWorkspace(), { viewport });
				await follow(window, `/packages/${name}`);
				return { window, heading: window.page.locator('main .header h1').last(), shown: name };
			}
		},
		{
			page: 'the single-crate page',
			async open() {
				const window = await app.openWindow({ viewport });
				await chooseCrate(window, makeCrate(name));
				return { window, heading: window.page.locator('main .header h1'), shown: name };
			}
		},
		{
			page: 'the domain page',
			async open() {
				const window = await openWorkspace(app, namedWorkspace(), { viewport });
				await follow(window, `/domains/${domainName}`);
				// The name, without the badge of the domain's type beside it.
				return { window, heading: window.page.locator('main h2 > span').first(), shown: domainName };
			}
		}
	];

	for (const { page, open } of headings) {
		test(`${page} shows it whole, in two lines at most, broken after a hyphen or between words`, async () => {
			const { window, heading, shown } = await open();
			await heading.waitFor();
			const lines = await heading.evaluate(drawnLines);
			assert.equal(lines.join('').trim(), shown);
			assert.ok(lines.length <= 2, `the name takes ${lines.length} lines: ${JSON.stringify(lines)}`);
			assert.equal(lines.slice(0, -1).find(endsMidWord), undefined, `broken inside a word: ${JSON.stringify(lines)}`);
			assert.equal(await heading.evaluate(cutOff), false, 'the name is cut');
			await window.close();
		});
	}
});

describe('a workspace under two folders of 120 characters at 800 × 600', () => {
	test('the footer shows the path and the page is no wider than the window', async () => {
		const path = underLongFolders(namedWorkspace(), 2, 120);
		const window = await openWorkspace(app, path, { path: '/decisions', viewport });
		const shown = window.page.getByTestId('workspace-path');
		await shown.waitFor();
		assert.equal((await shown.textContent()).trim(), path);
		assert.equal(await shown.evaluate(cutOff), false, 'the path is cut');
		const width = await window.page.evaluate(() => ({ page: document.documentElement.scrollWidth, window: innerWidth }));
		assert.ok(width.page <= width.window, `the page is ${width.page} px wide in a ${width.window} px window`);
		await window.close();
	});

	test("a save's failure that names the path wraps inside its dialog", async () => {
		const path = underLongFolders(namedWorkspace(), 2, 120);
		const window = await openWorkspace(app, path, { path: '/decisions', viewport });
		// Without its manifest the workspace refuses the save, naming its folder.
		rmSync(join(path, 'Cargo.toml'));
		await window.page.locator('#savebtn').click();
		const dialog = window.page.getByRole('dialog').filter({ hasText: 'Failed to save the changes.' });
		const text = dialog.locator('p');
		await text.waitFor();
		assert.match(await text.textContent(), new RegExp(path));
		const widths = await text.evaluate((paragraph) => ({
			text: paragraph.scrollWidth,
			paragraph: paragraph.clientWidth,
			box: paragraph.closest('.modal-box').scrollWidth,
			boxShown: paragraph.closest('.modal-box').clientWidth
		}));
		assert.ok(widths.text <= widths.paragraph, `the text runs ${widths.text} px in a ${widths.paragraph} px paragraph`);
		assert.ok(widths.box <= widths.boxShown, `the dialog's box is ${widths.box} px wide, ${widths.boxShown} px shown`);
		await window.close();
	});
});

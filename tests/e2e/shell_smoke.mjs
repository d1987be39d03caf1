// The real window under Xvfb, driven through WebKitWebDriver: the window is
// titled "corvane" and 800 by 600, and a user walks from the start page to
// the overview of a fixture workspace, the folder dialog answered by the
// --automation hook; the overview fits the window, and a dialog of the
// layers page opens with the focus on its first field and lays its box out
// without a grid; the dialog of a failed save opens with the focus on
// "Close", which Return presses, and gives the focus back.
// A screenshot is kept beside the test binary.
//   xvfb-run -a node tests/e2e/shell_smoke.mjs build/corvane
import { execFileSync } from 'node:child_process';
import { rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import assert from 'node:assert/strict';
import { startSession } from './webdriver.mjs';
import { definitionWithLayers, makeWorkspace } from './pages/workspace_fixture.mjs';

const binary = process.argv[2];
const workspace = makeWorkspace({
	members: { app: ['core'], core: [] },
	definition: definitionWithLayers({ ui: ['app'], domain: ['core'] }, ['app', 'core'])
});

const session = await startSession(binary, [`--automation-folder=${workspace}`]);
try {
	assert.equal(await session.url(), 'corvane://localhost/');
	await session.waitFor(
		`const card = [...document.querySelectorAll('button')].find((b) => b.innerText.includes('Cargo Workspace'));
		 if (!card) return false;
		 card.click();
		 return true;`
	);
	const shown = await session.waitFor(
		`const heading = document.querySelector('h1');
		 return location.pathname === '/overview' && heading && heading.innerText === 'Workspace Overview'
			? document.querySelector('footer span').innerText : null;`
	);
	assert.equal(shown, workspace);
	assert.equal(await session.url(), 'corvane://localhost/overview');

	const windows = execFileSync('xwininfo', ['-root', '-tree'], { encoding: 'utf8' });
	assert.match(windows, /"corvane": \(/, 'a top-level window titled "corvane"');
	// No window manager runs under Xvfb, so the window keeps the size it asked for.
	assert.match(windows, /"corvane": \([^)]*\)\s+800x600\+/, 'the window is 800 by 600');

	// Two frames later the overview has been painted.
	await session.executeAsync(
		'const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));'
	);
	const screenshot = await session.screenshot();
	assert.ok(screenshot.subarray(1, 4).toString() === 'PNG', 'the screenshot is a PNG image');
	const file = join(dirname(binary), 'shell_smoke.png');
	writeFileSync(file, screenshot);
	console.log(`window "corvane" shows the overview of ${shown}\nscreenshot: ${file}`);

	// At the window's own size the overview fits its width: the page area
	// scrolls only downwards.
	const [pageWidth, windowWidth, areaWidth, areaShown] = await session.execute(
		`const area = document.querySelector('main');
		 return [document.scrollingElement.scrollWidth, innerWidth, area.scrollWidth, area.clientWidth];`
	);
	assert.ok(pageWidth <= windowWidth, `the page is ${pageWidth} px wide in a ${windowWidth} px window`);
	assert.ok(areaWidth <= areaShown, `the page area is ${areaWidth} px wide, ${areaShown} px shown`);

	// This engine focuses nothing in a modal dialog by itself: the dialog
	// "Create new layer" opens with the focus on its first field.
	await session.execute(`document.querySelector('nav a[href="/settings/layer"]').click();`);
	const focused = await session.waitFor(
		`const button = [...document.querySelectorAll('button')].find((b) => b.innerText.trim() === 'New layer');
		 if (!button) return null;
		 const dialog = document.querySelector('dialog[aria-label="Create new layer"]');
		 if (!dialog.open) button.click();
		 return document.activeElement.id || document.activeElement.tagName;`
	);
	assert.equal(focused, 'new-layer-name');
	// Laid out as a grid item, the box would be repainted whole on every key.
	const layout = await session.execute(
		`return getComputedStyle(document.querySelector('dialog[aria-label="Create new layer"]')).display;`
	);
	assert.notEqual(layout, 'grid', 'the dialog lays its box out as a grid item');

	// Nor in the dialog of a failed save, which has no field. Without its
	// manifest the workspace refuses the save.
	rmSync(join(workspace, 'Cargo.toml'));
	await session.execute(
		`document.querySelector('dialog[aria-label="Create new layer"]').close();
		 const save = document.querySelector('#savebtn');
		 save.focus();
		 save.click();`
	);
	const onOpen = await session.waitFor(
		`const failure = [...document.querySelectorAll('dialog')].find((d) => d.textContent.includes('Failed to save the changes.'));
		 if (!failure?.open) return null;
		 const focused = document.activeElement;
		 return (failure.contains(focused) ? 'in the dialog: ' : '') + (focused.innerText?.trim() || focused.tagName);`
	);
	assert.equal(onOpen, 'in the dialog: Close');
	await session.type('dialog[open] form button', '\uE007');
	const onClose = await session.waitFor(
		`return document.querySelector('dialog[open]') ? null : document.activeElement.id || document.activeElement.tagName;`
	);
	assert.equal(onClose, 'savebtn');
} finally {
	await session.quit();
}

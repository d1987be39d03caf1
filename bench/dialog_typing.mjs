// What a key typed into a field costs in the real window, under Xvfb, on a
// page and in each creation dialog: 200 characters are sent as key presses
// as fast as the window takes them, and the time until the field holds all
// of them, divided by 200, is the cost of a key (the median of a few runs).
// The window draws without the GPU, so what a key makes the page repaint
// shows here.
//   xvfb-run -a node bench/dialog_typing.mjs build/corvane
import { startSession } from '../tests/e2e/webdriver.mjs';
import { definitionWithLayers, makeWorkspace } from '../tests/e2e/pages/workspace_fixture.mjs';

const binary = process.argv[2];
const runs = 5;
const text = 'abcdefghij'.repeat(20);

// The button or link whose text is `label`, or with `partly`, holds it.
const pressButton = (label, partly = false) => `
	const button = [...document.querySelectorAll('button, a')].find((b) =>
		${partly} ? b.innerText.includes(${JSON.stringify(label)}) : b.innerText.trim() === ${JSON.stringify(label)});
	if (!button) return false;
	button.click();
	return true;`;

// Each field: the menu entry of its page, the buttons that bring it up, its selector.
const fields = [
	{ label: 'on a page: the new decision\'s "Name"', path: '/decisions', buttons: ['New'], field: '#decision-name' },
	{ label: 'in "Create new layer"', path: '/settings/layer', buttons: ['New layer'], field: '#new-layer-name' },
	{ label: 'in "Create a new domain"', path: '/domains', buttons: ['New Domain'], field: '#domain-name' },
	{ label: 'in "Create new package"', path: '/packages', buttons: ['Planning', 'New package'], field: '#new-package-name' }
];

// Empties the field and notes, from now on, when the page last took a key in it.
const emptyField = (field) => `
	const input = document.querySelector(${JSON.stringify(field)});
	input.value = '';
	input.dispatchEvent(new Event('input', { bubbles: true }));
	window.__lastKeyTaken = null;
	input.oninput = () => (window.__lastKeyTaken = performance.timeOrigin + performance.now());
	return true;`;

const allTaken = (field) =>
	`return document.querySelector(${JSON.stringify(field)}).value.length === ${text.length} && window.__lastKeyTaken;`;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const workspace = makeWorkspace({
	members: { app: ['core'], core: [] },
	definition: definitionWithLayers({ ui: ['app'], domain: ['core'] }, ['app', 'core'])
});
const session = await startSession(binary, [`--automation-folder=${workspace}`]);
try {
	await session.waitFor(pressButton('Cargo Workspace', true));
	await session.waitFor(`return location.pathname === '/overview' && document.querySelector('h1')?.innerText === 'Workspace Overview';`);
	for (const { label, path, buttons, field } of fields) {
		await session.execute(`document.querySelector('nav a[href="${path}"]').click(); return true;`);
		await session.waitFor(`return location.pathname === '${path}';`);
		for (const button of buttons) await session.waitFor(pressButton(button));
		await session.waitFor(`return document.querySelector(${JSON.stringify(field)})?.checkVisibility({ visibilityProperty: true });`);
		const perKey = [];
		for (let run = 0; run < runs; run++) {
			await session.execute(emptyField(field));
			const sent = Date.now();
			await session.type(field, text);
			const taken = await session.waitFor(allTaken(field));
			perKey.push((taken - sent) / text.length);
		}
		console.log(
			`a key ${label}: median ${median(perKey).toFixed(1)} ms ` +
				`(${runs} runs of ${text.length} keys, ${Math.min(...perKey).toFixed(1)} to ${Math.max(...perKey).toFixed(1)} ms)`
		);
		await session.execute(`document.querySelector('dialog[open]')?.close(); return true;`);
	}
} finally {
	await session.quit();
}

// The scripts the shell runs in every page, run here against a stand-in
// window: the bridge's promise, the native alert and confirm, and the rule
// that sends clicks on outside links to the system.
//   node --test tests/platform/shell/page_scripts/page_scripts.test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

const scriptsFolder = new URL('../../../../platform/shell/page_scripts/', import.meta.url);
const [bridge, ...pluginScripts] = ['bridge.js', 'dialog.js', 'opener.js'].map((name) =>
	readFileSync(new URL(name, scriptsFolder), 'utf8')
);
// As the shell runs them: the bridge called with the backend's posting function.
const scripts = [`(${bridge})((text) => window.shellStandIn.postMessage(text));`, ...pluginScripts];

// A window on corvane://localhost/overview whose shell answers each message
// with `answer(message)`.
function pageWindow(answer = () => ({ ok: null })) {
	const posted = [];
	const listeners = {};
	const window = {
		location: { href: 'corvane://localhost/overview', origin: 'corvane://localhost' },
		shellStandIn: {
			postMessage(text) {
				const message = JSON.parse(text);
				posted.push(message);
				return Promise.resolve(JSON.stringify(answer(message)));
			}
		},
		addEventListener(type, listener) {
			listeners[type] = listener;
		},
		URL,
		btoa,
		JSON,
		Promise,
		String,
		Uint8Array
	};
	window.window = window;
	const context = vm.createContext(window);
	for (const script of scripts) vm.runInContext(script, context);
	return { window, posted, click: (event) => listeners.click(event) };
}

test('invoke resolves with the reply value and rejects with the error text', async () => {
	const replies = {
		get_package_name: { ok: 'core' },
		x: { error: 'Command x not found' },
		'fs.write_file': { ok: null }
	};
	const { window, posted } = pageWindow((message) => replies[message.command]);
	assert.equal(await window.__CORVANE__.invoke('get_package_name', { path: '/w' }), 'core');
	await assert.rejects(window.__CORVANE__.invoke('x'), (reason) => reason === 'Command x not found');
	assert.equal(
		await window.__CORVANE__.invoke('fs.write_file', { path: '/h/g.png' }, new Uint8Array([0, 1, 2, 255])),
		null
	);
	assert.deepEqual(posted, [
		{ command: 'get_package_name', args: { path: '/w' } },
		{ command: 'x', args: {} },
		{ command: 'fs.write_file', args: { path: '/h/g.png' }, bytes: 'AAEC/w==' }
	]);
});

test('alert does not wait for the native box; confirm is a promise of the answer', async () => {
	const { window, posted } = pageWindow((message) => ({ ok: message.command === 'dialog.confirm' }));
	assert.equal(window.alert('Error: no crate'), undefined);
	window.alert();
	assert.equal(await window.confirm('Delete the layer?'), true);
	assert.deepEqual(posted, [
		{ command: 'dialog.message', args: { message: 'Error: no crate' } },
		{ command: 'dialog.message', args: { message: '' } },
		{ command: 'dialog.confirm', args: { message: 'Delete the layer?' } }
	]);
});

function link(href, target = '') {
	return {
		tagName: 'A',
		href,
		target,
		getAttribute: (name) => ({ href, target })[name] ?? null
	};
}

const svgLink = (href, target) => ({
	tagName: 'a',
	href: { baseVal: href },
	target: { baseVal: target },
	getAttribute: (name) => ({ href, target })[name] ?? null
});

const span = { tagName: 'SPAN' };
const outside = 'https://docs.example.org/guide';

// [case, path of the click, event fields, address opened by the system or null]
const clicks = [
	['new-window link to another origin', [link(outside, '_blank')], {}, outside],
	['same link without a new window', [link(outside)], {}, null],
	['Ctrl held', [link(outside)], { ctrlKey: true }, outside],
	['Shift held', [link(outside)], { shiftKey: true }, outside],
	['Meta held', [link(outside, '_blank')], { metaKey: true }, null],
	['Alt held', [link(outside, '_blank')], { altKey: true }, null],
	['middle button', [link(outside, '_blank')], { button: 1 }, null],
	['cancelled by the page', [link(outside, '_blank')], { defaultPrevented: true }, null],
	['on text inside the link', [span, link(outside, '_blank')], {}, outside],
	['the nearest link decides', [link('corvane://localhost/packages', '_blank'), link(outside, '_blank')], {}, null],
	['no link in the path', [span], {}, null],
	['link without an address', [link('', '_blank')], {}, null],
	['own page', [link('corvane://localhost/rules', '_blank')], {}, null],
	['http', [link('http://example.org/', '_blank')], {}, 'http://example.org/'],
	['mailto', [link('mailto:team@example.org', '_blank')], {}, 'mailto:team@example.org'],
	['tel', [link('tel:+441234567', '_blank')], {}, 'tel:+441234567'],
	['file', [link('file:///etc/passwd', '_blank')], {}, null],
	['javascript', [link('javascript:alert(1)', '_blank')], {}, null],
	['ftp', [link('ftp://example.org/', '_blank')], {}, null],
	['svg link', [svgLink(outside, '_blank')], {}, outside],
	['svg link, relative', [svgLink('/overview', '_blank')], {}, null]
];

test('clicks on outside links go to the system, every other click as usual', async () => {
	for (const [name, path, fields, opened] of clicks) {
		const { posted, click } = pageWindow();
		const event = {
			button: 0,
			metaKey: false,
			altKey: false,
			ctrlKey: false,
			shiftKey: false,
			defaultPrevented: false,
			...fields,
			composedPath: () => path,
			preventDefault() {
				this.prevented = true;
			}
		};
		click(event);
		await Promise.resolve();
		assert.equal(event.prevented === true, opened !== null, `${name}: cancelled`);
		assert.deepEqual(
			posted,
			opened === null ? [] : [{ command: 'opener.open_url', args: { url: opened } }],
			`${name}: opened`
		);
	}
});

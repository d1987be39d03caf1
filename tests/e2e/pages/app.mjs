// One helper starts what a page test needs: build/corvane-harness serves the
// pages from the window's asset table and answers the commands with the real
// dispatcher; Debian's Chromium, headless, shows the pages on a fixed origin
// with the shell's own page scripts, whose bridge is routed here: own
// commands go to the harness, dialog and file plugin calls to the test.
//   const app = await startApp();
//   const window = await app.openWindow();        // the start page
//   window.answer('dialog.open', () => folder);   // the user picks `folder`
//   await window.page.getByRole('button', { name: /Cargo Workspace/ }).click();
//   await app.stop();
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { startHarness } from './harness.mjs';

const repository = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
export const origin = 'http://corvane.localhost';
// What the save button shows after a stored save.
export const storedNotice = 'Changes have been stored successfully.';

// The window's scripts in the shell's order: the bridge, then the plugins'.
const shellScripts = ['bridge', 'dialog', 'opener']
	.map((name) => readFileSync(join(repository, 'platform/shell/page_scripts', `${name}.js`), 'utf8'))
	.join('\n');
// WebKit's message handler, here answered by the test process.
const webkitStandIn = `window.webkit = { messageHandlers: { corvane: { postMessage: (text) => window.__corvanePost(text) } } };`;

const chromiumSwitches = [
	'--no-sandbox',
	'--disable-gpu',
	'--disable-background-networking',
	'--disable-component-update',
	'--disable-sync',
	'--no-first-run'
];

function replyText(outcome) {
	if ('error' in outcome) return JSON.stringify({ error: outcome.error });
	return `{"ok":${outcome.body}}`;
}

export async function startApp() {
	const harness = startHarness(process.env.CORVANE_HARNESS ?? join(repository, 'build', 'corvane-harness'));
	// Playwright gives the browser a new, empty profile folder.
	const browser = await chromium.launch({
		executablePath: process.env.CORVANE_CHROMIUM ?? '/usr/bin/chromium',
		headless: true,
		args: chromiumSwitches
	});

	// withoutPageScripts: the pages' own scripts are never delivered, so the
	// window shows only what its page shell holds. viewport: the window's
	// size, tall by default so that most pages need no scrolling.
	async function openWindow({ installClock = false, withoutPageScripts = false, viewport = { width: 1280, height: 1400 } } = {}) {
		const context = await browser.newContext({ viewport });
		const page = await context.newPage();
		const calls = [];
		const alerts = [];
		const consoleLines = [];
		const plugins = new Map([['dialog.message', ({ message }) => void alerts.push(message)]]);
		const gates = new Map();

		async function answerOwnCommand(command, args, bytes) {
			const gate = gates.get(command);
			if (gate) {
				gates.delete(command);
				gate.arrive();
				await gate.opened;
			}
			return replyText(await harness.invoke(command, args, bytes));
		}

		async function answerPlugin(command, args, bytes) {
			const answer = plugins.get(command);
			if (!answer) return JSON.stringify({ error: `the test has no answer for ${command}` });
			try {
				const value = await answer(args, bytes === undefined ? undefined : Buffer.from(bytes, 'base64'));
				return JSON.stringify({ ok: value ?? null });
			} catch (failure) {
				return JSON.stringify({ error: String(failure) });
			}
		}

		await page.exposeFunction('__corvanePost', async (text) => {
			const { command, args, bytes } = JSON.parse(text);
			calls.push({ command, args });
			return command.includes('.') ? answerPlugin(command, args, bytes) : answerOwnCommand(command, args, bytes);
		});
		await page.addInitScript(`${webkitStandIn}\n${shellScripts}`);
		await context.route('**/*', async (route) => {
			const url = new URL(route.request().url());
			if (url.origin !== origin) return route.abort();
			if (withoutPageScripts && url.pathname.endsWith('.js')) return route.abort();
			const asset = await harness.asset(url.pathname);
			if (asset.error) return route.fulfill({ status: 404, body: asset.error });
			await route.fulfill({ status: 200, contentType: asset.mime, body: Buffer.from(asset.base64, 'base64') });
		});
		page.on('console', (line) => consoleLines.push(line.text()));
		if (installClock) await page.clock.install();
		await page.goto(`${origin}/`);
		await page.getByRole('heading', { name: 'Rust Codebase Analyzer' }).waitFor();

		return {
			page,
			calls,
			alerts,
			consoleLines,
			// The test's answer to a plugin command: its value, or a throw for a rejection.
			answer(command, reply) {
				plugins.set(command, reply);
			},
			// Holds the next call of an own command until open() is called.
			gate(command) {
				let arrive;
				let open;
				const arrived = new Promise((resolve) => (arrive = resolve));
				const opened = new Promise((resolve) => (open = resolve));
				gates.set(command, { arrive, opened });
				return { arrived, open };
			},
			callsOf(command) {
				return calls.filter((call) => call.command === command);
			},
			close: () => context.close()
		};
	}

	return {
		harness,
		openWindow,
		async stop() {
			await browser.close();
			await harness.stop();
		}
	};
}

// The shortcuts of a user's steps on the start page.
export async function chooseWorkspace(window, folder) {
	window.answer('dialog.open', () => folder);
	await window.page.getByRole('button', { name: /Cargo Workspace/ }).click();
}

// A new window that enters the workspace from the start page and shows its
// overview; with `path`, it then follows the menu entry that links there,
// as a user would, so that the shared state stays. The other options are
// openWindow's.
//   const window = await openWorkspace(app, folder, { path: '/rules' });
export async function openWorkspace(app, folder, { path, ...windowOptions } = {}) {
	const window = await app.openWindow(windowOptions);
	await chooseWorkspace(window, folder);
	await window.page.waitForURL(`${origin}/overview`);
	if (path) await followMenu(window, path);
	return window;
}

export async function followMenu(window, path) {
	await window.page.locator(`nav a[href="${path}"]`).click();
	await window.page.waitForURL(`${origin}${path}`);
}

// The text of each cell of a table's body, row by row, blanks folded.
export function tableCells(window) {
	return window.page
		.locator('tbody tr')
		.evaluateAll((rows) =>
			rows.map((row) => [...row.querySelectorAll('td')].map((cell) => cell.textContent.replace(/\s+/g, ' ').trim()))
		);
}

export async function chooseCrate(window, folder) {
	window.answer('dialog.open', () => folder);
	await window.page.getByRole('button', { name: /Single Crate/ }).click();
}

export async function waitUntil(condition, timeoutMs = 5000) {
	const end = Date.now() + timeoutMs;
	while (!(await condition())) {
		if (Date.now() > end) throw new Error(`timed out waiting for ${condition}`);
		await new Promise((resolve) => setTimeout(resolve, 20));
	}
}

// Resolves once the page has drawn the frame after the one under way, so
// that whatever the page did before the call is on the screen.
export function drawnFrame(window) {
	return window.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

// One helper starts what a page test needs: build/corvane-harness serves the
// pages from the window's asset table and answers the commands through the
// application's shell and dispatcher; Debian's Chromium, headless, shows the
// pages on a fixed origin with the shell's page script, whose bridge posts
// here: own commands go on to the harness as the page posted them, dialog
// and file plugin calls to the test.
//   const app = await startApp();
//   const window = await app.openWindow();        // the start page
//   window.answer('dialog.open', () => folder);   // the user picks `folder`
//   await window.page.getByRole('button', { name: /Cargo Workspace/ }).click();
//   await window.settled();                       // before checking that nothing else happened
//   await app.stop();
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { startHarness } from './harness.mjs';
import { waitFor, within } from './waiting.mjs';

export { waitFor, within };

const repository = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
export const origin = 'http://corvane.localhost';
// What the save button shows after a stored save.
export const storedNotice = 'Changes have been stored successfully.';

// The harness's page script posts through window.__corvanePost; here it
// counts the calls posted and the replies the page has received, for
// settled(), and hands each to the test process's __corvaneAnswer.
const bridgeCounter = `(() => {
	const bridge = (window.__corvaneBridge = { posted: 0, answered: 0 });
	window.__corvanePost = (text) => {
		bridge.posted++;
		return window.__corvaneAnswer(text).finally(() => bridge.answered++);
	};
})();`;

// The bridge's counts once the page has drawn its next frame.
const countsAfterNextFrame = () =>
	new Promise((resolve) =>
		requestAnimationFrame(() => requestAnimationFrame(() => resolve({ ...window.__corvaneBridge })))
	);

// The bound of every playwright step of a window (a wait for an element, an
// address, a click), whose failure names the element or address it waited for.
const stepTimeout = 30_000;

const chromiumSwitches = [
	'--no-sandbox',
	'--disable-gpu',
	'--disable-background-networking',
	'--disable-component-update',
	'--disable-sync',
	'--no-first-run'
];

export async function startApp() {
	const harness = startHarness(process.env.CORVANE_HARNESS ?? join(repository, 'build', 'corvane-harness'));
	// The shell's script for every page; its bridge posts to window.__corvanePost.
	const { script: pageScript } = await harness.pageScript();
	// Playwright gives the browser a new, empty profile folder.
	const browser = await chromium.launch({
		executablePath: process.env.CORVANE_CHROMIUM ?? '/usr/bin/chromium',
		headless: true,
		args: chromiumSwitches
	});

	// withoutPageScripts: the pages' own scripts are never delivered, so the
	// window shows only what its page shell holds. startPage false: the window
	// opens no address; the test goes where it wants. viewport: the window's
	// size, tall by default so that most pages need no scrolling.
	async function openWindow({
		installClock = false,
		withoutPageScripts = false,
		startPage = true,
		viewport = { width: 1280, height: 1400 }
	} = {}) {
		const context = await browser.newContext({ viewport });
		context.setDefaultTimeout(stepTimeout);
		const page = await context.newPage();
		const calls = [];
		const alerts = [];
		const consoleLines = [];
		const plugins = new Map([['dialog.message', ({ message }) => void alerts.push(message)]]);
		const gates = new Map();
		let held = 0;

		async function answerOwnCommand(command, text) {
			const gate = gates.get(command);
			if (gate) {
				gates.delete(command);
				held++;
				gate.arrive();
				await gate.opened;
				held--;
			}
			return (await harness.message(text)).reply;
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

		await page.exposeFunction('__corvaneAnswer', async (text) => {
			const { command, args, bytes } = JSON.parse(text);
			calls.push({ command, args });
			return command.includes('.') ? answerPlugin(command, args, bytes) : answerOwnCommand(command, text);
		});
		await page.addInitScript(`${bridgeCounter}\n${pageScript}`);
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
		if (startPage) {
			await page.goto(`${origin}/`);
			await page.getByRole('heading', { name: 'Rust Codebase Analyzer' }).waitFor();
		}

		return {
			page,
			calls,
			alerts,
			consoleLines,
			// The test's answer to a plugin command: its value, or a throw for a rejection.
			answer(command, reply) {
				plugins.set(command, reply);
			},
			// Holds the next call of an own command until open() is called;
			// `arrived` is bounded from the moment a test waits for it.
			gate(command) {
				let arrive;
				let open;
				const arrived = new Promise((resolve) => (arrive = resolve));
				const opened = new Promise((resolve) => (open = resolve));
				gates.set(command, { arrive, opened });
				return {
					get arrived() {
						return within(`the call of ${command} to reach its gate`, arrived);
					},
					open
				};
			},
			// The point after which a check that something did NOT happen may
			// look: the page has drawn its next frames twice in a row without
			// posting a call in between, and every call it posted has been
			// recorded and answered, but those held at a gate. Not with the
			// clock installed, which holds the frames.
			async settled({ timeout } = {}) {
				let postedBefore;
				await waitFor(
					'the page to draw its next frames with no call in flight',
					async () => {
						const { posted, answered } = await page.evaluate(countsAfterNextFrame);
						const quiet = posted - answered === held && posted === postedBefore;
						postedBefore = posted;
						return quiet;
					},
					{ timeout }
				);
			},
			callsOf(command) {
				return calls.filter((call) => call.command === command);
			},
			close: () => within('the window to close', context.close())
		};
	}

	return {
		harness,
		openWindow,
		async stop() {
			await within('the browser to close', browser.close());
			await within('the harness to end', harness.stop());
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

// Shows a page, by its decoded path, as a press on a link to it would.
export async function follow(window, path) {
	await window.page.evaluate((path) => {
		const link = document.createElement('a');
		link.href = path;
		document.body.append(link);
		link.click();
		link.remove();
	}, path);
	await window.page.waitForURL((url) => decodeURIComponent(url.pathname) === path);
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

// Resolves once the page has drawn the frame after the one under way, so
// that whatever the page did before the call is on the screen.
export function drawnFrame(window) {
	return window.page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

// The element's box once its transitions, and those of what it holds, have
// ended and it has kept the box for two frames (an opened card grows and
// shows its content, a drawer slides in); runs in the window:
//   const box = await locator.evaluate(restingBox);
export async function restingBox(element) {
	// A cancelled transition rejects; it has ended all the same.
	await Promise.all(element.getAnimations({ subtree: true }).map((animation) => animation.finished.catch(() => {})));
	return new Promise((resolve) => {
		let last = '';
		const look = () => {
			const { left, top, right, bottom } = element.getBoundingClientRect();
			const now = JSON.stringify({ left, top, right, bottom });
			if (now === last) resolve(JSON.parse(now));
			else requestAnimationFrame(look);
			last = now;
		};
		requestAnimationFrame(look);
	});
}

// A small WebDriver client for the application window: starts
// WebKitWebDriver on a free local port and a session that launches the
// application with --automation, e.g.
//   const session = await startSession('/path/to/corvane');
//   await session.title(); await session.quit();
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { setTimeout as sleep } from 'node:timers/promises';
import { within } from './pages/waiting.mjs';

// Starting the application in a new session is the slowest request.
const replyTimeout = 60_000;
// The key under which WebDriver names an element in its replies.
const elementKey = 'element-6066-11e4-a52e-4f735466cecf';

function freePort() {
	return new Promise((resolve, reject) => {
		const server = createServer();
		server.once('error', reject);
		server.listen(0, '127.0.0.1', () => {
			const { port } = server.address();
			server.close(() => resolve(port));
		});
	});
}

async function request(base, method, path, body) {
	const response = await within(
		`the WebDriver's reply to ${method} ${path}`,
		fetch(base + path, {
			method,
			headers: { 'content-type': 'application/json' },
			body: body === undefined ? undefined : JSON.stringify(body)
		}),
		{ timeout: replyTimeout }
	);
	const reply = await response.json();
	if (!response.ok) throw new Error(`${method} ${path}: ${JSON.stringify(reply.value)}`);
	return reply.value;
}

export async function startSession(binary, args = []) {
	const port = await freePort();
	const driver = spawn('WebKitWebDriver', [`--port=${port}`], { stdio: ['ignore', 'inherit', 'inherit'] });
	const base = `http://127.0.0.1:${port}`;
	for (let attempt = 0; ; attempt++) {
		try {
			await request(base, 'GET', '/status');
			break;
		} catch (error) {
			if (attempt > 100) {
				driver.kill();
				throw error;
			}
			await sleep(100);
		}
	}
	let created;
	try {
		created = await request(base, 'POST', '/session', {
			capabilities: {
				alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation', ...args] } }
			}
		});
	} catch (error) {
		driver.kill();
		throw error;
	}
	const session = `/session/${created.sessionId}`;
	const call = (method, path, body) => request(base, method, session + path, body);
	return {
		driverPid: driver.pid,
		url: () => call('GET', '/url'),
		execute: (script, args = []) => call('POST', '/execute/sync', { script, args }),
		executeAsync: (script, args = []) => call('POST', '/execute/async', { script, args }),
		screenshot: async () => Buffer.from(await call('GET', '/screenshot'), 'base64'),
		// Types `text` into the element that `selector` finds, one key press a
		// character, as the window's own keyboard events.
		async type(selector, text) {
			const element = await call('POST', '/element', { using: 'css selector', value: selector });
			await call('POST', `/element/${element[elementKey]}/value`, { text });
		},
		async waitFor(script, timeoutMs = 15000) {
			const end = Date.now() + timeoutMs;
			for (;;) {
				const value = await call('POST', '/execute/sync', { script, args: [] });
				if (value) return value;
				if (Date.now() > end) throw new Error(`timed out waiting for: ${script}`);
				await sleep(100);
			}
		},
		async quit() {
			try {
				await call('DELETE', '');
			} finally {
				driver.kill();
			}
		}
	};
}

// A client of build/corvane-harness: the application's shell, dispatcher and
// asset table over JSON lines, e.g.
//   const harness = startHarness(binary);
//   await harness.invoke('get_architecture_config', { path: '/w' });  // { body } or { error }
//   await harness.asset('/overview');                                // { path, mime, base64 }
//   await harness.message('{"command":"get_package_name","args":{"path":"/w"}}');  // { reply }
//   await harness.pageScript();  // { script }, posting through window.__corvanePost
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { within } from './waiting.mjs';

// Generous: a command scans a workspace, and the machine may be loaded.
const replyTimeout = 60_000;

export function startHarness(binary) {
	const child = spawn(binary, [], { stdio: ['pipe', 'pipe', 'inherit'] });
	const pending = new Map();
	let nextId = 1;
	createInterface({ input: child.stdout }).on('line', (line) => {
		const reply = JSON.parse(line);
		pending.get(reply.id)?.(reply);
		pending.delete(reply.id);
	});
	const exited = new Promise((resolve) => child.once('exit', resolve));

	function request(description, fields) {
		const id = nextId++;
		const reply = new Promise((resolve) => {
			pending.set(id, resolve);
			child.stdin.write(JSON.stringify({ id, ...fields }) + '\n');
		});
		return within(`the harness's reply to ${description}`, reply, { timeout: replyTimeout });
	}

	return {
		invoke: (name, args, bytes) =>
			request(name, bytes === undefined ? { op: 'invoke', name, args } : { op: 'invoke', name, bytes }),
		asset: (path) => request(`the asset ${path}`, { op: 'asset', path }),
		message: (text) => request(`the bridge message ${text}`, { op: 'message', text }),
		pageScript: () => request('the page script', { op: 'page_script' }),
		async stop() {
			child.stdin.end();
			await exited;
		}
	};
}

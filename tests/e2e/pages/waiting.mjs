// Waits with a bound of their own: each fails after its timeout with a
// message that names what it waited for, so that a regression stops the
// step that meets it instead of running into the suite's time limit, e.g.
//   await waitFor('the save dialog to be called', () => window.callsOf('dialog.save').length === 1);
//   const reply = await within('the harness to answer', harness.invoke(...), { timeout: 60_000 });
export const defaultTimeout = 10_000;
const pollMilliseconds = 20;

// Settles as `promise` does, or fails once `timeout` ms have passed.
export async function within(description, promise, { timeout = defaultTimeout } = {}) {
	let timer;
	const expired = new Promise((_, reject) => {
		timer = setTimeout(() => reject(new Error(`timed out after ${timeout} ms waiting for ${description}`)), timeout);
	});
	try {
		return await Promise.race([promise, expired]);
	} finally {
		clearTimeout(timer);
	}
}

// Until `predicate` (which may be async) holds; its own hanging is bounded too.
export async function waitFor(description, predicate, { timeout = defaultTimeout } = {}) {
	let waiting = true;
	async function poll() {
		while (waiting && !(await predicate())) {
			await new Promise((resolve) => setTimeout(resolve, pollMilliseconds));
		}
	}
	try {
		await within(description, poll(), { timeout });
	} finally {
		waiting = false;
	}
}

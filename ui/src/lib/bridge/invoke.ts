// Calls one command of the back end or of the shell through the window's
// bridge, e.g. `await invoke('get_package_name', { path })`. The promise
// resolves with the reply's JSON value or rejects with the error text.

interface ShellBridge {
	invoke(command: string, args: unknown, bytes?: Uint8Array): Promise<unknown>;
}

declare global {
	interface Window {
		__CORVANE__?: ShellBridge;
	}
}

function bridge(): ShellBridge {
	const shell = window.__CORVANE__;
	if (!shell) throw 'the command bridge is not available outside the application window';
	return shell;
}

export function invoke<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
	return bridge().invoke(command, args) as Promise<T>;
}

// A call whose body is raw bytes, such as a file's content.
export function invokeWithBytes<T>(
	command: string,
	bytes: Uint8Array,
	args: Record<string, unknown> = {}
): Promise<T> {
	return bridge().invoke(command, args, bytes) as Promise<T>;
}

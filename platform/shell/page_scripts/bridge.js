// The command bridge of the page: window.__CORVANE__.invoke(command, args, bytes)
// posts one message to the shell and returns a promise that resolves with the
// reply's JSON value or rejects with the error text.
(() => {
	const handler = window.webkit.messageHandlers.corvane;

	function toBase64(bytes) {
		let binary = '';
		for (let i = 0; i < bytes.length; i += 0x8000) {
			binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
		}
		return btoa(binary);
	}

	async function invoke(command, args, bytes) {
		const message = { command, args: args === undefined ? {} : args };
		if (bytes !== undefined) message.bytes = toBase64(new Uint8Array(bytes));
		const reply = JSON.parse(await handler.postMessage(JSON.stringify(message)));
		if ('error' in reply) throw reply.error;
		return reply.ok;
	}

	Object.defineProperty(window, '__CORVANE__', {
		value: Object.freeze({ invoke }),
		enumerable: false,
		configurable: false,
		writable: false
	});
})();

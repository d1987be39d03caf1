// The command bridge of the page: window.__CORVANE__.invoke(command, args, bytes)
// posts one message to the shell and returns a promise that resolves with the
// reply's JSON value or rejects with the error text. The shell calls this
// function with the backend's `post`, a function of the message text that
// returns a promise of the reply text (Backend::bridge_post_script).
(post) => {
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
		const reply = JSON.parse(await post(JSON.stringify(message)));
		if ('error' in reply) throw reply.error;
		return reply.ok;
	}

	Object.defineProperty(window, '__CORVANE__', {
		value: Object.freeze({ invoke }),
		enumerable: false,
		configurable: false,
		writable: false
	});
}

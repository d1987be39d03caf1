// window.alert shows a native message box that the page does not wait for;
// window.confirm opens the native confirmation dialog and returns a promise
// of the answer.
(() => {
	const { invoke } = window.__CORVANE__;
	const text = (message) => (message === undefined ? '' : String(message));

	window.alert = (message) => {
		invoke('dialog.message', { message: text(message) }).catch(() => {});
	};
	window.confirm = (message) => invoke('dialog.confirm', { message: text(message) });
})();

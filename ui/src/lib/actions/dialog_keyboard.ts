// The keyboard of the modal dialogs: a dialog opens with the focus on its
// first field, so that what is typed at once is kept (on its first button
// where it has no field, so that Enter answers it and a screen reader reads
// it out; closed, it gives the focus back), and Enter in one of its
// one-line fields presses its main button, as the button itself would be, e.g.
//   <dialog bind:this={dialog}> … <button use:pressedByEnter onclick={create}>Create</button></dialog>
//   openModal(dialog);
// Enter keeps its own meaning elsewhere: a new line in a text area, a press
// of the button that has the focus.

export function openModal(dialog: HTMLDialogElement): void {
	dialog.showModal();
	const first =
		dialog.querySelector<HTMLElement>('input, select, textarea') ??
		dialog.querySelector<HTMLElement>('button');
	first?.focus();
}

// Input types that hold no line of text.
const notTextTypes = new Set([
	'button',
	'checkbox',
	'color',
	'file',
	'hidden',
	'image',
	'radio',
	'range',
	'reset',
	'submit'
]);

function isOneLineField(target: EventTarget | null): boolean {
	return target instanceof HTMLInputElement && !notTextTypes.has(target.type);
}

export function pressedByEnter(button: HTMLButtonElement) {
	const dialog = button.closest('dialog');
	function pressOnEnter(event: KeyboardEvent) {
		if (event.key !== 'Enter' || event.isComposing || !isOneLineField(event.target)) return;
		event.preventDefault();
		button.click();
	}
	dialog?.addEventListener('keydown', pressOnEnter);
	return { destroy: () => dialog?.removeEventListener('keydown', pressOnEnter) };
}

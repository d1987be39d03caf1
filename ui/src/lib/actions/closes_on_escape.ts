// Escape closes what an element shows over the page (a menu, a drawer) as
// long as the element is there, as it closes a modal dialog, e.g.
//   <ul class="menu" use:closesOnEscape={() => (openMenu = null)}>…</ul>
// While a modal dialog is open the key is the dialog's alone, wherever the
// focus is (an engine may leave it outside the dialog).
export function closesOnEscape(_node: HTMLElement, close: () => void) {
	let current = close;
	function closeOnEscape(event: KeyboardEvent) {
		if (event.key !== 'Escape' || event.defaultPrevented) return;
		if (document.querySelector('dialog:modal')) return;
		current();
	}
	window.addEventListener('keydown', closeOnEscape);
	return {
		update: (next: () => void) => (current = next),
		destroy: () => window.removeEventListener('keydown', closeOnEscape)
	};
}

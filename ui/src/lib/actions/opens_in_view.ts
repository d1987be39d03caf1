// Keeps a menu that opens under its control inside the area that shows it
// (the page area, which scrolls by itself): opened leftwards from the
// control's right end where it would run past the right edge, and the area
// scrolled to show it where it would run past the bottom, e.g.
//   <div class="relative">
//     <button>…</button>
//     <ul class="menu absolute top-full left-0" use:opensInView>…</ul>
//   </div>
export function opensInView(menu: HTMLElement) {
	function place() {
		menu.style.left = '';
		const control = menu.offsetParent;
		if (!control) return;
		const anchor = control.getBoundingClientRect();
		const box = menu.getBoundingClientRect();
		const bounds = shownBounds(menu);
		if (box.right > bounds.right) {
			const left = Math.max(bounds.left, anchor.right - box.width);
			menu.style.left = `${left - anchor.left}px`;
		}
		menu.scrollIntoView({ block: 'nearest', inline: 'nearest' });
	}
	place();
	window.addEventListener('resize', place);
	return { destroy: () => window.removeEventListener('resize', place) };
}

// The left and right ends of what the window shows of the element: its
// nearest clipping ancestor's inner box, within the window.
function shownBounds(element: HTMLElement): { left: number; right: number } {
	const bounds = { left: 0, right: document.documentElement.clientWidth };
	for (let box = element.parentElement; box; box = box.parentElement) {
		if (getComputedStyle(box).overflowX === 'visible') continue;
		const outer = box.getBoundingClientRect();
		const left = outer.left + box.clientLeft;
		return {
			left: Math.max(bounds.left, left),
			right: Math.min(bounds.right, left + box.clientWidth)
		};
	}
	return bounds;
}

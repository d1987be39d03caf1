// For a button whose press takes its row out of a list, or its page away:
// a double click presses it once. The rest of that click sequence would land
// on whatever slid under the pointer (the next row's button of the same
// kind, a row of the list shown next) and is ignored wherever it lands, e.g.
//   <button use:pressOnce onclick={() => remove(name)}>Remove</button>
// Which clicks belong to one sequence is the platform's double-click rule:
// a mouse event whose `detail` (the click count) is above 1 continues it.

// Whether the current click sequence began with a press of such a button.
let sequenceBeganWithPress = false;
let guarding = false;

function ignore(event: MouseEvent) {
	event.preventDefault();
	event.stopImmediatePropagation();
}

// Seen first, before any element: a new sequence clears the mark; a repeat
// after a press never reaches the page (no click, no focus, no preload).
function ignoreRepeatAfterPress(event: MouseEvent) {
	if (event.detail > 1) {
		if (sequenceBeganWithPress) ignore(event);
	} else if (event.type === 'click') {
		sequenceBeganWithPress = false;
	}
}

function guardWindow() {
	if (guarding) return;
	guarding = true;
	for (const type of ['mousedown', 'click'] as const) {
		window.addEventListener(type, ignoreRepeatAfterPress, { capture: true });
	}
}

export function pressOnce(node: HTMLElement) {
	guardWindow();
	// A button acts only on the first click of a sequence, also when the
	// sequence began elsewhere.
	function pressOrIgnore(event: MouseEvent) {
		if (event.detail > 1) ignore(event);
		else sequenceBeganWithPress = true;
	}
	node.addEventListener('click', pressOrIgnore, { capture: true });
	return {
		destroy: () => node.removeEventListener('click', pressOrIgnore, { capture: true })
	};
}

// How a text is broken into lines on the screen, e.g.
//   const lines = await page.getByTestId('planned-package').first().evaluate(drawnLines);
//   const broken = lines.slice(0, -1).find(endsMidWord);
// The text of an element, as the lines it is drawn in; runs in the window.
// Each line keeps the white space that ends it, though none is drawn there.
export function drawnLines(element) {
	const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
	const range = document.createRange();
	let text = '';
	const starts = [];
	let lineTop = -Infinity;
	for (let node = walker.nextNode(); node; node = walker.nextNode()) {
		for (let at = 0; at < node.length; at++) {
			text += node.data[at];
			range.setStart(node, at);
			range.setEnd(node, at + 1);
			const box = range.getBoundingClientRect();
			// White space that is not drawn: folded, or at the end of a line.
			if (box.width === 0 || box.height === 0) continue;
			if (box.top > lineTop + box.height / 2) starts.push(text.length - 1);
			lineTop = Math.max(lineTop, box.top);
		}
	}
	return starts.map((start, index) => text.slice(start, starts[index + 1]));
}

// A line may end inside a word only where it holds nothing but that word,
// one longer than a line.
export const endsMidWord = (line) => !/[\s-]$/.test(line) && /[\s-]/.test(line.trim());

// What a page's graph view holds and a pointer press on one of its nodes:
//   const { nodes, edges } = await drawn(window);
//   await tapNode(window, 'core');
export function drawn(window) {
	return window.page.evaluate(() => {
		const cy = document.querySelector('[data-testid="graph-drawing"]')?._cyreg?.cy;
		if (!cy) return { nodes: [], edges: [] };
		return {
			nodes: cy.nodes().map((node) => ({ id: node.id(), name: node.data('name'), parent: node.data('parent') })),
			edges: cy.edges().map((edge) => ({ source: edge.source().id(), target: edge.target().id() }))
		};
	});
}

// Presses the pointer on a node; on a group inside its left padding, off
// its children and the edges between them.
export async function tapNode(window, id) {
	const point = await window.page.evaluate((id) => {
		const container = document.querySelector('[data-testid="graph-drawing"]');
		const cy = container._cyreg.cy;
		const node = cy.getElementById(id);
		const box = node.renderedBoundingBox({ includeLabels: false });
		const area = container.getBoundingClientRect();
		const x = node.isParent() ? box.x1 + (10 * cy.zoom()) / 2 : (box.x1 + box.x2) / 2;
		return { x: area.left + x, y: area.top + (box.y1 + box.y2) / 2 };
	}, id);
	await window.page.mouse.click(point.x, point.y);
}

// Waits until the graph view shown has applied its layout.
export async function arranged(window) {
	await window.page.getByTestId('graph-drawing').waitFor();
	await window.page.getByRole('status').filter({ hasText: 'Arranging the graph' }).waitFor({ state: 'detached', timeout: 60000 });
}

// The dagre layout of a drawn graph, computed in a worker so that a large
// graph does not freeze the window: the drawing's node sizes go to the
// worker, its positions come back and are applied as preset positions, e.g.
//   const positions = await arrangeInWorker(measure(cy));
//   applyLayout(cy, positions);
import type cytoscape from 'cytoscape';

export interface MeasuredNode {
	id: string;
	width: number;
	height: number;
	parent?: string;
}

export interface MeasuredEdge {
	id: string;
	source: string;
	target: string;
}

export interface MeasuredGraph {
	nodes: MeasuredNode[];
	edges: MeasuredEdge[];
}

export type Positions = Record<string, cytoscape.Position>;

// Padding around the drawing when it is fitted into the drawing area.
const fitPadding = 30;

// Node sizes as the dagre extension takes them: the drawn body, labels not added.
export function measure(cy: cytoscape.Core): MeasuredGraph {
	return {
		nodes: cy.nodes().map((node) => {
			const size = node.layoutDimensions({ nodeDimensionsIncludeLabels: false });
			const parent = node.isChild() ? node.parent().first().id() : undefined;
			return { id: node.id(), width: size.w, height: size.h, ...(parent ? { parent } : {}) };
		}),
		edges: cy.edges().map((edge) => ({
			id: edge.id(),
			source: edge.source().id(),
			target: edge.target().id()
		}))
	};
}

// Resolves with the positions, or never when `cancel` runs first (the view
// was removed while the worker was busy).
export function arrangeInWorker(graph: MeasuredGraph): {
	positions: Promise<Positions>;
	cancel: () => void;
} {
	const worker = new Worker(new URL('./graph_layout.worker.ts', import.meta.url), {
		type: 'module'
	});
	const positions = new Promise<Positions>((resolve, reject) => {
		worker.onmessage = (event: MessageEvent<Positions>) => resolve(event.data);
		worker.onerror = (event) => reject(new Error(event.message));
	}).finally(() => worker.terminate());
	worker.postMessage(graph);
	return { positions, cancel: () => worker.terminate() };
}

// Places the nodes, fits the drawing into the area and, when the smallest
// zoom still leaves the view on a gap between far-apart groups, centres it
// on the node nearest to the middle, so that the first view always shows
// part of the drawing.
export function applyLayout(cy: cytoscape.Core, positions: Positions): void {
	cy.layout({
		name: 'preset',
		positions,
		fit: true,
		padding: fitPadding
	}).run();
	const leaves = cy.nodes().filter((node) => !node.isParent());
	if (leaves.empty() || leaves.some((node) => overlaps(node.boundingBox(), cy.extent()))) return;
	const view = cy.extent();
	const middle = { x: (view.x1 + view.x2) / 2, y: (view.y1 + view.y2) / 2 };
	let nearest = leaves.first();
	let nearestDistance = Infinity;
	leaves.forEach((node) => {
		const distance = Math.hypot(node.position('x') - middle.x, node.position('y') - middle.y);
		if (distance < nearestDistance) [nearest, nearestDistance] = [node, distance];
	});
	cy.center(nearest);
}

function overlaps(box: cytoscape.BoundingBox12, view: cytoscape.BoundingBox12): boolean {
	return box.x1 < view.x2 && box.x2 > view.x1 && box.y1 < view.y2 && box.y2 > view.y1;
}

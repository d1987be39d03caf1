// Draws a graph with the dagre layout computed in a worker, so that a large
// graph does not freeze the window: the drawn nodes' sizes go to the worker,
// its positions come back and are applied as preset positions, e.g.
//   const cancel = drawArranged(cy, elements, () => (arranging = false));
// Nothing is drawn until the positions have come: a first drawing of the
// nodes piled on one spot takes seconds for a large graph.
import type cytoscape from 'cytoscape';
import type { CytoscapeData, CytoscapeEdge } from '$lib/model/results';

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

// Measuring a node's label takes a fraction of a millisecond; the nodes
// are measured in slices of this many, each in a task of its own.
const nodesPerTask = 250;

// The first drawing of an edge computes its curve; a few hundred edges a
// frame keep each frame short.
const edgesPerFrame = 250;

// Adds the nodes of `elements` to `cy` (which has drawn once, empty) and
// the edges once the nodes are placed; `arranged` runs when the layout has
// been applied or has failed. Returns the function that stops it all.
export function drawArranged(
	cy: cytoscape.Core,
	elements: CytoscapeData,
	arranged: () => void
): () => void {
	let cancelLayout = () => {};
	let cancelled = false;
	cy.add(elements.nodes);
	// Cytoscape draws no frame while it batches.
	cy.startBatch();
	measure(cy, elements.edges, () => cancelled)
		.then((graph) => {
			const layout = arrangeInWorker(graph);
			cancelLayout = layout.cancel;
			return layout.positions;
		})
		.then((positions) => {
			cy.endBatch();
			applyLayout(cy, elements.edges, positions);
		})
		.catch((failure) => {
			if (cancelled) return;
			// Drawn where they stand, so that the graph is still there to see.
			cy.endBatch();
			addInFrames(cy, elements.edges);
			console.error('layout failed:', failure);
		})
		.finally(() => cancelled || arranged());
	return () => {
		cancelled = true;
		cancelLayout();
	};
}

// Node sizes as the dagre extension takes them: the drawn body, labels not
// added. The edges are not drawn yet, so they come from their data.
async function measure(
	cy: cytoscape.Core,
	edges: CytoscapeEdge[],
	cancelled: () => boolean
): Promise<MeasuredGraph> {
	const nodes: MeasuredNode[] = [];
	const drawnNodes = cy.nodes();
	for (let from = 0; from < drawnNodes.length; from += nodesPerTask) {
		if (from > 0) await new Promise((resolve) => setTimeout(resolve));
		if (cancelled()) throw new Error('the view was removed');
		drawnNodes.slice(from, from + nodesPerTask).forEach((node) => {
			// Not layoutDimensions, which takes a group's child for hidden
			// while Cytoscape batches; every node of the style is shown.
			const [width, height] = [node.outerWidth(), node.outerHeight()];
			const parent = node.isChild() ? node.parent().first().id() : undefined;
			nodes.push({ id: node.id(), width, height, ...(parent ? { parent } : {}) });
		});
	}
	const drawn = (id: string) => cy.getElementById(id).nonempty();
	return {
		nodes,
		edges: edges
			.map(({ data }) => ({ id: data.id, source: data.source, target: data.target }))
			.filter((edge) => drawn(edge.source) && drawn(edge.target))
	};
}

// Resolves with the positions, or never when `cancel` runs first (the view
// was removed while the worker was busy).
function arrangeInWorker(graph: MeasuredGraph): {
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
// part of the drawing; then adds the edges.
function applyLayout(cy: cytoscape.Core, edges: CytoscapeEdge[], positions: Positions): void {
	// Fitted to the nodes alone, as fitting to the edges as well computes
	// every edge's curve at once; the edges lie between the nodes, so the
	// fitted view is the same.
	cy.nodes().layout({ name: 'preset', positions, fit: true, padding: fitPadding }).run();
	addInFrames(cy, edges);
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

function addInFrames(cy: cytoscape.Core, edges: CytoscapeEdge[], from = 0): void {
	if (cy.destroyed()) return;
	cy.add(edges.slice(from, from + edgesPerFrame));
	if (from + edgesPerFrame < edges.length) {
		requestAnimationFrame(() => addInFrames(cy, edges, from + edgesPerFrame));
	}
}

function overlaps(box: cytoscape.BoundingBox12, view: cytoscape.BoundingBox12): boolean {
	return box.x1 < view.x2 && box.x2 > view.x1 && box.y1 < view.y2 && box.y2 > view.y1;
}

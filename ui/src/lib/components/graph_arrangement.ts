// The node positions of a measured graph, by the dagre layout, e.g.
//   const positions = arrange(measuredGraph);
// The worker runs it, so that no layout blocks the page's thread.
import cytoscape from 'cytoscape';
import dagre from 'cytoscape-dagre';
import type { MeasuredEdge, MeasuredGraph, MeasuredNode, Positions } from './graph_layout';
import { graphLayout } from './graph_style';

cytoscape.use(dagre);

// Above this many nodes and edges, dagre over a graph with groups takes
// minutes (1,000 modules in 20 folders: its dummy nodes for edges crossing
// many ranks reach the tens of thousands), so each group is then laid out
// on its own and the groups as boxes around it.
const wholeLayoutLimit = 600;

// The drawing's padding of a group around its children, and room above a
// nested group for its label, which the drawing puts above the group's box.
const groupPadding = 10;
const groupLabelRoom = 30;

// The measured sizes already hold the drawing's padding.
const sizedByData: cytoscape.StylesheetJson = [
	{
		selector: 'node',
		style: { width: 'data(width)', height: 'data(height)', padding: '0px', 'border-width': 0 }
	}
];

export function arrange(graph: MeasuredGraph): Positions {
	const grouped = graph.nodes.some((node) => node.parent !== undefined);
	if (grouped && graph.nodes.length + graph.edges.length > wholeLayoutLimit) {
		return arrangeByGroup(graph);
	}
	return dagrePositions(graph.nodes, graph.edges);
}

// Dagre through Cytoscape's extension with its defaults, on a headless copy
// whose node sizes are those of the drawing.
function dagrePositions(nodes: MeasuredNode[], edges: MeasuredEdge[]): Positions {
	const cy = cytoscape({
		headless: true,
		styleEnabled: true,
		style: sizedByData,
		elements: {
			// Copies, as Cytoscape keeps and changes the data it is given.
			nodes: nodes.map((node) => ({ data: { ...node } })),
			edges: edges.map((edge) => ({ data: { ...edge } }))
		}
	});
	cy.layout(graphLayout).run();
	const positions: Positions = {};
	cy.nodes().forEach((node) => {
		positions[node.id()] = { ...node.position() };
	});
	cy.destroy();
	return positions;
}

interface Arranged {
	width: number;
	height: number;
	// Every node inside, relative to the middle of the box.
	positions: Positions;
}

// Lays out the children of each group with the edges between them (an edge
// between two groups' members joins the two groups, or the member and the
// group, at the level where they meet), then the top level; nested groups
// become boxes of their arranged size.
function arrangeByGroup(graph: MeasuredGraph): Positions {
	const parentOf = new Map(graph.nodes.map((node) => [node.id, node.parent]));
	const childrenOf = new Map<string | undefined, MeasuredNode[]>();
	for (const node of graph.nodes) {
		const parent = node.parent !== undefined && parentOf.has(node.parent) ? node.parent : undefined;
		const siblings = childrenOf.get(parent) ?? [];
		siblings.push(node);
		childrenOf.set(parent, siblings);
	}
	const chainOf = (id: string) => {
		const chain = [id];
		for (let at = parentOf.get(id); at !== undefined && parentOf.has(at); at = parentOf.get(at)) {
			chain.push(at);
		}
		return chain;
	};
	// Each edge belongs to the level of its endpoints' innermost common group.
	const edgesAt = new Map<string | undefined, Map<string, MeasuredEdge>>();
	for (const edge of graph.edges) {
		// The extension ignores edges on groups; so does this layout.
		if (childrenOf.has(edge.source) || childrenOf.has(edge.target)) continue;
		const sourceChain = chainOf(edge.source).reverse();
		const targetChain = chainOf(edge.target).reverse();
		let shared = 0;
		while (sourceChain[shared] !== undefined && sourceChain[shared] === targetChain[shared])
			shared++;
		const [source, target] = [sourceChain[shared], targetChain[shared]];
		if (source === undefined || target === undefined) continue;
		const level = shared === 0 ? undefined : sourceChain[shared - 1];
		const levelEdges = edgesAt.get(level) ?? new Map<string, MeasuredEdge>();
		levelEdges.set(`${source}\u0000${target}`, { id: `${source}\u0000${target}`, source, target });
		edgesAt.set(level, levelEdges);
	}

	const arrangeLevel = (level: string | undefined): Arranged => {
		const inner = new Map<string, Arranged>();
		const boxes = (childrenOf.get(level) ?? []).map((node) => {
			if (!childrenOf.has(node.id)) return { id: node.id, width: node.width, height: node.height };
			const arranged = arrangeLevel(node.id);
			inner.set(node.id, arranged);
			return { id: node.id, width: arranged.width, height: arranged.height };
		});
		const placed = dagrePositions(boxes, [...(edgesAt.get(level)?.values() ?? [])]);
		let [left, top, right, bottom] = [Infinity, Infinity, -Infinity, -Infinity];
		for (const box of boxes) {
			const { x, y } = placed[box.id];
			[left, right] = [Math.min(left, x - box.width / 2), Math.max(right, x + box.width / 2)];
			[top, bottom] = [Math.min(top, y - box.height / 2), Math.max(bottom, y + box.height / 2)];
		}
		const middle = { x: (left + right) / 2, y: (top + bottom) / 2 };
		const positions: Positions = {};
		for (const box of boxes) {
			const at = { x: placed[box.id].x - middle.x, y: placed[box.id].y - middle.y };
			const arranged = inner.get(box.id);
			// A box's label room is at its top, so its content sits that much lower.
			const content = arranged ? { x: at.x, y: at.y + groupLabelRoom / 2 } : at;
			positions[box.id] = content;
			for (const [id, position] of Object.entries(arranged?.positions ?? {})) {
				positions[id] = { x: content.x + position.x, y: content.y + position.y };
			}
		}
		return {
			width: right - left + 2 * groupPadding,
			height: bottom - top + 2 * groupPadding + groupLabelRoom,
			positions
		};
	};
	return arrangeLevel(undefined).positions;
}

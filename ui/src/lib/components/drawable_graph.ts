// A graph of the back end in the form Cytoscape accepts, e.g.
//   const { elements, givenId } = drawableGraph(layerGraph);
//   givenId(tappedNode.id())   // the id the back end gave that node
// Cytoscape refuses an element whose id is empty or taken already, and an
// edge whose end is no node, and then draws nothing. The back end sends
// such graphs: a layer may be named "", and a layer named like a package
// gives two nodes of one id. Such an element gets an id of the page's own,
// and keeps its label and its edges: a `parent` names the first node of its
// id (the layers come before the packages), an edge's end the last one.
import type { CytoscapeData, CytoscapeEdge, CytoscapeNode } from '$lib/model/results';

export interface DrawableGraph {
	elements: CytoscapeData;
	givenId: (drawnId: string) => string;
}

export function drawableGraph(graph: CytoscapeData): DrawableGraph {
	const given = new Set<string>([
		...graph.nodes.map((node) => node.data.id),
		...graph.edges.map((edge) => edge.data.id)
	]);
	const taken = new Set<string>();
	let counter = 0;
	// Ids of the page's own start with a character no name of a package or
	// a layer holds; the counter skips any the back end did send.
	const ownId = () => {
		let id: string;
		do id = `\u0000${counter++}`;
		while (given.has(id));
		return id;
	};
	const claim = (id: string) => {
		const drawnId = id === '' || taken.has(id) ? ownId() : id;
		taken.add(drawnId);
		return drawnId;
	};

	const givenIds = new Map<string, string>();
	const first = new Map<string, string>();
	const last = new Map<string, string>();
	const drawnIds = graph.nodes.map(({ data }) => {
		const drawnId = claim(data.id);
		givenIds.set(drawnId, data.id);
		if (!first.has(data.id)) first.set(data.id, drawnId);
		last.set(data.id, drawnId);
		return drawnId;
	});

	const nodes = graph.nodes.map(({ data }, index): CytoscapeNode => {
		const { parent, ...rest } = data;
		const drawnParent = parent === undefined ? undefined : first.get(parent);
		const inside = drawnParent !== undefined && drawnParent !== drawnIds[index];
		return { data: { ...rest, id: drawnIds[index], ...(inside ? { parent: drawnParent } : {}) } };
	});
	const edges = graph.edges.flatMap(({ data }): CytoscapeEdge[] => {
		const [source, target] = [last.get(data.source), last.get(data.target)];
		if (source === undefined || target === undefined) return [];
		return [{ data: { ...data, id: claim(data.id), source, target } }];
	});
	return { elements: { nodes, edges }, givenId: (drawnId) => givenIds.get(drawnId) ?? drawnId };
}

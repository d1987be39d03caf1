// Runs the dagre layout, through Cytoscape's dagre extension with its
// defaults, on a headless copy of the drawn graph whose node sizes are
// those of the drawing; answers with every node's position.
import cytoscape from 'cytoscape';
import dagre from 'cytoscape-dagre';
import type { MeasuredGraph, Positions } from './graph_layout';
import { graphLayout } from './graph_style';

cytoscape.use(dagre);

// The measured sizes already hold the drawing's padding.
const sizedByData: cytoscape.StylesheetJson = [
	{
		selector: 'node',
		style: { width: 'data(width)', height: 'data(height)', padding: '0px', 'border-width': 0 }
	}
];

self.onmessage = (event: MessageEvent<MeasuredGraph>) => {
	const { nodes, edges } = event.data;
	const cy = cytoscape({
		headless: true,
		styleEnabled: true,
		style: sizedByData,
		elements: {
			nodes: nodes.map((node) => ({ data: node })),
			edges: edges.map((edge) => ({ data: edge }))
		}
	});
	cy.layout(graphLayout).run();
	const positions: Positions = {};
	cy.nodes().forEach((node) => {
		positions[node.id()] = { ...node.position() };
	});
	cy.destroy();
	self.postMessage(positions);
};

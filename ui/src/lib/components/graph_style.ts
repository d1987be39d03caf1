// How the graph view draws: Cytoscape's style sheet and options.
import type { CytoscapeOptions, StylesheetJson } from 'cytoscape';

export const graphStyle: StylesheetJson = [
	{
		selector: 'node',
		style: {
			label: 'data(name)',
			'text-valign': 'center',
			shape: 'round-rectangle',
			'text-halign': 'center',
			padding: '10px',
			width: 'label',
			height: 'label'
		}
	},
	{
		selector: '$node > node',
		style: {
			'background-color': '#dfe6e9',
			padding: '10px',
			'text-valign': 'top',
			'text-halign': 'center'
		}
	},
	{
		selector: 'edge',
		style: { width: 1, 'curve-style': 'bezier', 'target-arrow-shape': 'triangle' }
	},
	{
		selector: 'node:parent',
		style: {
			'text-valign': 'top',
			'text-margin-y': -10,
			'background-opacity': 0.1,
			label: 'data(name)'
		}
	}
];

// The dagre layout with every option at the extension's default.
export const graphLayout = { name: 'dagre' };

export const graphOptions: CytoscapeOptions = {
	minZoom: 0.1,
	maxZoom: 10,
	zoomingEnabled: true,
	userZoomingEnabled: true,
	panningEnabled: true,
	userPanningEnabled: true,
	boxSelectionEnabled: false,
	autoungrabify: false,
	autolock: false,
	autounselectify: true,
	motionBlur: false,
	wheelSensitivity: 0.2
};

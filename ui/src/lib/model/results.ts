// The records with which the back end's commands answer.

export interface CytoscapeNode {
	data: { id: string; name: string; parent?: string };
}

export interface CytoscapeEdge {
	data: { id: string; source: string; target: string };
}

export interface CytoscapeData {
	nodes: CytoscapeNode[];
	edges: CytoscapeEdge[];
}

export interface CouplingMetrics {
	package: string;
	fan_in: number;
	fan_out: number;
	// Null when it is not a number.
	instability: number | null;
}

export interface GraphCounts {
	packages: number;
	dependencies: number;
}

export interface WorkspaceMetrics {
	coupling: CouplingMetrics[];
	total_counts: GraphCounts;
	workspace_counts: GraphCounts;
}

export interface PackageMetrics {
	loc: number;
	coupling_metrics: CouplingMetrics;
}

export interface PackageGraphData {
	module_amount: number;
	deps_amount: number;
	cytoscape_data: CytoscapeData;
}

export interface ScanResult {
	dependency_graph: Record<string, string[]>;
	timestamp: number[];
}

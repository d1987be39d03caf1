import { invoke } from '$lib/bridge/invoke';
import { commandOrError, fetchFailed } from '$lib/bridge/loader';
import type { CytoscapeData, ScanResult, WorkspaceMetrics } from '$lib/model/results';
import { workspacePath } from '$lib/state/workspace.svelte';
import type { PageLoad } from './$types';

export const load: PageLoad = async () => {
	const path = workspacePath.current;
	await commandOrError(invoke<ScanResult>('scan_codebase', { path }), 500, fetchFailed);
	const metrics = await commandOrError(
		invoke<WorkspaceMetrics>('handle_workspace_metric_request', { path }),
		500,
		fetchFailed
	);
	const cytoscapeData = await commandOrError(
		invoke<CytoscapeData>('get_workspace_graph_data', { path }),
		500,
		(rejection) => `Failed to create diagram data: ${rejection}`
	);
	return { metrics, cytoscapeData };
};

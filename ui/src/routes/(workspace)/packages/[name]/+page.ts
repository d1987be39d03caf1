import { invoke } from '$lib/bridge/invoke';
import { commandOrError, fetchFailed } from '$lib/bridge/loader';
import type { PackageGraphData, PackageMetrics } from '$lib/model/results';
import { workspacePath } from '$lib/state/workspace.svelte';
import type { PageLoad } from './$types';

export const prerender = false;

export const load: PageLoad = async ({ params }) => {
	const args = { packageName: params.name, path: workspacePath.current };
	const packageMetrics = await commandOrError(
		invoke<PackageMetrics>('handle_metric_request', args),
		500,
		fetchFailed
	);
	const graphResponse = await commandOrError(
		invoke<PackageGraphData>('handle_graph_request', args),
		400,
		fetchFailed
	);
	return { packageMetrics, graphResponse };
};

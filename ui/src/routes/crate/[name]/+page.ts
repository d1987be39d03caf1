// The crate's commands work on the chosen folder; the name in the address is
// not sent.
import { invoke } from '$lib/bridge/invoke';
import { commandOrError, fetchFailed } from '$lib/bridge/loader';
import type { PackageGraphData, PackageMetrics } from '$lib/model/results';
import { workspacePath } from '$lib/state/workspace.svelte';
import type { PageLoad } from './$types';

export const prerender = false;

export const load: PageLoad = async () => {
	const path = workspacePath.current;
	const packageMetrics = await commandOrError(
		invoke<PackageMetrics>('handle_single_crate_metric_request', { path }),
		500,
		fetchFailed
	);
	const graphResponse = await commandOrError(
		invoke<PackageGraphData>('handle_single_crate_graph_request', { path }),
		400,
		fetchFailed
	);
	return { packageMetrics, graphResponse };
};

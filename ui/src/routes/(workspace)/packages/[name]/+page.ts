import { handleGraphRequest, handleMetricRequest } from '$lib/bridge/commands';
import { commandOrError, fetchFailed } from '$lib/bridge/loader';
import { workspacePath } from '$lib/state/workspace.svelte';
import type { PageLoad } from './$types';

export const prerender = false;

export const load: PageLoad = async ({ params }) => {
	const path = workspacePath.current;
	const packageMetrics = await commandOrError(
		handleMetricRequest(params.name, path),
		500,
		fetchFailed
	);
	const graphResponse = await commandOrError(
		handleGraphRequest(params.name, path),
		400,
		fetchFailed
	);
	return { packageMetrics, graphResponse };
};

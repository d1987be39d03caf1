// The crate's commands work on the chosen folder; the name in the address is
// not sent.
import {
	handleSingleCrateGraphRequest,
	handleSingleCrateMetricRequest
} from '$lib/bridge/commands';
import { commandOrError, fetchFailed } from '$lib/bridge/loader';
import { workspacePath } from '$lib/state/workspace.svelte';
import type { PageLoad } from './$types';

export const prerender = false;

export const load: PageLoad = async () => {
	const path = workspacePath.current;
	const packageMetrics = await commandOrError(
		handleSingleCrateMetricRequest(path),
		500,
		fetchFailed
	);
	const graphResponse = await commandOrError(handleSingleCrateGraphRequest(path), 400, fetchFailed);
	return { packageMetrics, graphResponse };
};

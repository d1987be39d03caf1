import {
	getWorkspaceGraphData,
	handleWorkspaceMetricRequest,
	scanCodebase
} from '$lib/bridge/commands';
import { commandOrError, fetchFailed } from '$lib/bridge/loader';
import { workspacePath } from '$lib/state/workspace.svelte';
import type { PageLoad } from './$types';

export const load: PageLoad = async () => {
	const path = workspacePath.current;
	// The scan's reply is not used: the call is kept so that a folder that
	// cannot be scanned ends on the error page before the other two run.
	await commandOrError(scanCodebase(path), 500, fetchFailed);
	const metrics = await commandOrError(handleWorkspaceMetricRequest(path), 500, fetchFailed);
	const cytoscapeData = await commandOrError(
		getWorkspaceGraphData(path),
		500,
		(text) => `Failed to create diagram data: ${text}`
	);
	return { metrics, cytoscapeData };
};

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
	await commandOrError(scanCodebase(path), 500, fetchFailed);
	const metrics = await commandOrError(handleWorkspaceMetricRequest(path), 500, fetchFailed);
	const cytoscapeData = await commandOrError(
		getWorkspaceGraphData(path),
		500,
		(text) => `Failed to create diagram data: ${text}`
	);
	return { metrics, cytoscapeData };
};

import { getWorkspaceGraphData } from '$lib/bridge/commands';
import { commandOrError } from '$lib/bridge/loader';
import { workspacePath } from '$lib/state/workspace.svelte';
import type { PageLoad } from './$types';

export const load: PageLoad = async () => ({
	cytoscapeData: await commandOrError(
		getWorkspaceGraphData(workspacePath.current),
		500,
		(text) => `Failed to fetch architecture: ${text}`
	)
});

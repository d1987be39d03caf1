import { getWorkspaceGraphData } from '$lib/bridge/commands';
import { commandOrError } from '$lib/bridge/loader';
import { workspacePath } from '$lib/state/workspace.svelte';
import type { PageLoad } from './$types';

// The page shows none of the graph data: the call is kept because a workspace
// whose graph cannot be made must end on the error page, with its text,
// before the layer editor is shown.
export const load: PageLoad = async () => ({
	cytoscapeData: await commandOrError(
		getWorkspaceGraphData(workspacePath.current),
		500,
		(text) => `Failed to fetch architecture: ${text}`
	)
});

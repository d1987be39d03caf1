import { invoke } from '$lib/bridge/invoke';
import { commandOrError } from '$lib/bridge/loader';
import type { CytoscapeData } from '$lib/model/results';
import { workspacePath } from '$lib/state/workspace.svelte';
import type { PageLoad } from './$types';

export const load: PageLoad = async () => ({
	cytoscapeData: await commandOrError(
		invoke<CytoscapeData>('get_workspace_graph_data', { path: workspacePath.current }),
		500,
		(rejection) => `Failed to fetch architecture: ${rejection}`
	)
});

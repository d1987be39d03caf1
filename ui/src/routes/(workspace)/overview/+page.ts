import { getLayerGraphData } from '$lib/bridge/commands';
import { asIs, commandOrError } from '$lib/bridge/loader';
import { workspacePath } from '$lib/state/workspace.svelte';
import type { PageLoad } from './$types';

export const load: PageLoad = async () => ({
	layerVizData: await commandOrError(getLayerGraphData(workspacePath.current), 500, asIs)
});

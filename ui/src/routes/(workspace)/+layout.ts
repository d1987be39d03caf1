// The workspace frame's loader: reads the stored definition into the
// shared state. The scan only makes sure that the folder is a workspace.
import { getArchitectureConfig, scanCodebase } from '$lib/bridge/commands';
import { asIs, commandOrError } from '$lib/bridge/loader';
import { replaceArchitecture } from '$lib/state/architecture.svelte';
import { workspacePath } from '$lib/state/workspace.svelte';
import type { LayoutLoad } from './$types';

export const load: LayoutLoad = async () => {
	const path = workspacePath.current;
	const config = await commandOrError(getArchitectureConfig(path), 500, asIs);
	await commandOrError(scanCodebase(path), 500, asIs);
	replaceArchitecture(config);
	return {};
};

// The workspace frame's loader: reads the stored definition into the
// shared state. The scan only makes sure that the folder is a workspace.
import { invoke } from '$lib/bridge/invoke';
import { commandOrError } from '$lib/bridge/loader';
import type { ArchitectureConfig } from '$lib/model/architecture';
import type { ScanResult } from '$lib/model/results';
import { replaceArchitecture } from '$lib/state/architecture.svelte';
import { workspacePath } from '$lib/state/workspace.svelte';
import type { LayoutLoad } from './$types';

const asIs = (rejection: string) => rejection;

export const load: LayoutLoad = async () => {
	const path = workspacePath.current;
	const config = await commandOrError(
		invoke<ArchitectureConfig>('get_architecture_config', { path }),
		500,
		asIs
	);
	await commandOrError(invoke<ScanResult>('scan_codebase', { path }), 500, asIs);
	replaceArchitecture(config);
	return {};
};

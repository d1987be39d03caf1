// Validation rewrites the stored violations; the loader takes them over into
// the shared state, also when it runs as a preload.
import { validationHandler } from '$lib/bridge/commands';
import { commandOrError, fetchFailed } from '$lib/bridge/loader';
import { architectureState } from '$lib/state/architecture.svelte';
import { workspacePath } from '$lib/state/workspace.svelte';
import type { PageLoad } from './$types';

export const load: PageLoad = async () => {
	architectureState.rule_violations = await commandOrError(
		validationHandler(workspacePath.current),
		500,
		fetchFailed
	);
	return {};
};

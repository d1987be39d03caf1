// Stores of the definition go to the back end one at a time, in the order
// in which they were made, so that a later save never lands before an
// earlier one; a failed save does not hold up the ones after it:
// `await queueSave(definition, path)`.
import { saveArchitectureConfig } from '$lib/bridge/commands';
import type { ArchitectureConfig } from '$lib/model/architecture';

let lastSave: Promise<unknown> = Promise.resolve();

export function queueSave(payload: ArchitectureConfig, path: string | null): Promise<null> {
	const save = lastSave.then(() => saveArchitectureConfig(payload, path));
	lastSave = save.catch(() => {});
	return save;
}

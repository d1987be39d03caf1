// The order of the calls that touch the stored definition: saves go to the
// back end one at a time, in the order in which they were made, so that a
// later save never lands before an earlier one, and a failed save does not
// hold up the ones after it; a read of the definition waits for the saves
// already sent, so that a page never reads the file a save is still
// writing, e.g. on entering the workspace again right after a save:
//   const stored = queueSave(() => call('save_architecture_config', args));
//   const config = await afterSaves(() => call('get_architecture_config', args));
let lastSave: Promise<unknown> = Promise.resolve();

export function queueSave<T>(save: () => Promise<T>): Promise<T> {
	const saved = lastSave.then(save);
	lastSave = saved.catch(() => {});
	return saved;
}

export function afterSaves<T>(read: () => Promise<T>): Promise<T> {
	return lastSave.then(read);
}

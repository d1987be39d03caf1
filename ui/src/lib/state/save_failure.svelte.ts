// The failure of the last save that was rejected, shown by the failure
// dialog of the root frame: a save answered after the user has left the page
// that sent it is reported wherever the user is then, e.g.
//   saveArchitectureConfig(definition, path).catch((reason) => reportSaveFailure(errorText(reason)));
export const saveFailure = $state<{ text: string; reports: number }>({ text: '', reports: 0 });

export function reportSaveFailure(text: string): void {
	saveFailure.text = text;
	saveFailure.reports += 1;
}

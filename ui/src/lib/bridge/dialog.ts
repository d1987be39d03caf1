// The shell's native dialogs, e.g. `const folder = await chooseFolder()`.
import { invoke } from './invoke';

export interface FileFilter {
	name: string;
	extensions: string[];
}

// The chosen folder's path, or null when the dialog was cancelled.
export function chooseFolder(): Promise<string | null> {
	return invoke('dialog.open', { options: { directory: true, multiple: false } });
}

// The path to save to, or null when the dialog was cancelled.
export function chooseSavePath(options: {
	title: string;
	defaultPath: string;
	filters: FileFilter[];
}): Promise<string | null> {
	return invoke('dialog.save', { options });
}

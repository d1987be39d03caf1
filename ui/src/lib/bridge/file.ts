// Writing a file through the shell, e.g. the exported graph image:
// `await writeFile(path, pngBytes)`. The shell admits the path the save
// dialog has just returned, and files directly in the home folder.
import { invokeWithBytes } from './invoke';

export function writeFile(path: string, bytes: Uint8Array): Promise<null> {
	return invokeWithBytes('fs.write_file', bytes, { path, options: { baseDir: 'AppConfig' } });
}

// Loads one module of the pages' sources into a window, so that a test can
// call a helper the way page code does before a finished page uses it:
//   const addresses = await loadPageModule(window.page, 'ui/src/lib/addresses.ts');
//   await window.page.evaluate(() => window.pageModules['ui/src/lib/addresses.ts'].domainAddress('x'));
// The module is compiled by the esbuild that the page build installs.
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const repository = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
const esbuild = createRequire(join(repository, 'ui', 'package.json'))('esbuild');

export async function loadPageModule(page, source) {
	const { outputFiles } = await esbuild.build({
		entryPoints: [join(repository, source)],
		bundle: true,
		format: 'iife',
		globalName: '__loadedModule',
		write: false
	});
	await page.addScriptTag({
		content: `${outputFiles[0].text}\n(window.pageModules ??= {})[${JSON.stringify(source)}] = __loadedModule;`
	});
}

import adapter from '@sveltejs/adapter-static';
import { vitePreprocess } from '@sveltejs/vite-plugin-svelte';

// The page build goes to the build folder that CMake passes; run by hand,
// to build/.
const output = process.env.CORVANE_PAGES_OUTPUT ?? 'build';

/** @type {import('@sveltejs/kit').Config} */
const config = {
	preprocess: vitePreprocess(),
	kit: {
		// Every page shell plus index.html, which answers the addresses
		// without a shell of their own; the desktop shell embeds that folder.
		adapter: adapter({ pages: output, assets: output, fallback: 'index.html', strict: true }),
		paths: { relative: true }
	}
};

export default config;

import adapter from '@sveltejs/adapter-static';
import { vitePreprocess } from '@sveltejs/vite-plugin-svelte';

/** @type {import('@sveltejs/kit').Config} */
const config = {
	preprocess: vitePreprocess(),
	kit: {
		// Every page shell plus index.html for the addresses without one; the
		// desktop shell embeds this folder.
		adapter: adapter({ pages: 'build', assets: 'build', fallback: 'index.html', strict: true }),
		// Absolute /_app/ paths: with relative ones an address with a trailing
		// slash would load a page shell as a script.
		paths: { relative: false }
	}
};

export default config;

import adapter from '@sveltejs/adapter-static';
import { vitePreprocess } from '@sveltejs/vite-plugin-svelte';

/** @type {import('@sveltejs/kit').Config} */
const config = {
	preprocess: vitePreprocess(),
	kit: {
		// Every page shell plus fallback.html, the empty one for the addresses
		// without a shell of their own (index.html holds the start page); the
		// desktop shell embeds this folder.
		adapter: adapter({ pages: 'build', assets: 'build', fallback: 'fallback.html', strict: true }),
		// Absolute /_app/ paths: with relative ones an address with a trailing
		// slash would load a page shell as a script.
		paths: { relative: false }
	}
};

export default config;

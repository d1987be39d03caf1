import { sveltekit } from '@sveltejs/kit/vite';
import tailwindcss from '@tailwindcss/vite';
import { defineConfig } from 'vite';

// Build settings from the environment (CMake passes its cache variables);
// each is empty when not set.
const setting = (name: string) => JSON.stringify(process.env[name] ?? '');

export default defineConfig({
	plugins: [tailwindcss(), sveltekit()],
	define: {
		__CORVANE_DOCUMENTATION_URL__: setting('CORVANE_DOCUMENTATION_URL'),
		__CORVANE_ANALYTICS_HOST__: setting('CORVANE_ANALYTICS_HOST'),
		__CORVANE_ANALYTICS_DOMAIN__: setting('CORVANE_ANALYTICS_DOMAIN')
	},
	// The graph layout's worker imports Cytoscape as a module.
	worker: { format: 'es' },
	// The shell's development server, used only by development builds.
	server: { port: 1420, strictPort: true }
});

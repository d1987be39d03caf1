// The application-wide types of the page project.
declare global {
	namespace App {}

	// Build settings, defined by vite.config.ts.
	const __CORVANE_DOCUMENTATION_URL__: string;
	const __CORVANE_ANALYTICS_HOST__: string;
	const __CORVANE_ANALYTICS_DOMAIN__: string;
}

export {};

// Runs only while the page shells are written at build time: puts the
// outside analytics script into their head, or nothing when no host is set.
import type { Handle } from '@sveltejs/kit';

const escapeAttribute = (text: string) =>
	text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

const analyticsScript = __CORVANE_ANALYTICS_HOST__
	? `<script defer data-domain="${escapeAttribute(__CORVANE_ANALYTICS_DOMAIN__)}" ` +
		`src="https://${escapeAttribute(__CORVANE_ANALYTICS_HOST__)}/js/script.js"></script>`
	: '';

export const handle: Handle = ({ event, resolve }) =>
	resolve(event, {
		transformPageChunk: ({ html }) => html.replace('%corvane.analytics%', analyticsScript)
	});

// The longest stall of the page's thread while the real window, under
// Xvfb, fetches, lays out and draws a large graph, until a few seconds
// after the drawing is ready: the packages page of a
// generated workspace of 190 packages with 1,127 dependencies in 8 layers,
// and the single-crate page of a generated crate of 1,000 modules. Also
// when the drawing was ready and how many nodes its first view shows.
//   xvfb-run -a node bench/graph_layout_stall.mjs build/corvane
import { startSession } from '../tests/e2e/webdriver.mjs';
import { makeCrate, makeLayeredWorkspace, manyModules } from '../tests/e2e/pages/workspace_fixture.mjs';

const binary = process.argv[2];
// Past this, a case reports that it did not finish instead of waiting on.
const drawingTimeoutMs = 120 * 1000;
// The drawing goes on after the layout has been applied (the first frames
// draw the whole graph), so the stalls are read this much later.
const settleMs = 3000;

// Gaps between the ticks of a timer that asks to run every millisecond.
const startHeartbeat = `
	const beat = { last: performance.now(), longest: 0, started: performance.now() };
	window.__heartbeat = beat;
	const tick = () => {
		const now = performance.now();
		beat.longest = Math.max(beat.longest, now - beat.last);
		beat.last = now;
		setTimeout(tick, 1);
	};
	setTimeout(tick, 1);
	return true;`;

// Once the layout has been applied: the time and the nodes in view.
const drawingReady = `
	const cy = document.querySelector('[data-testid="graph-drawing"]')?._cyreg?.cy;
	const busy = [...document.querySelectorAll('[role="status"]')].some((s) => s.innerText.includes('Arranging'));
	if (!cy || busy || cy.nodes().length === 0) return null;
	const view = cy.extent();
	const inView = cy.nodes().filter((node) => {
		if (node.isParent()) return false;
		const box = node.boundingBox();
		return box.x1 < view.x2 && box.x2 > view.x1 && box.y1 < view.y2 && box.y2 > view.y1;
	}).length;
	return { ready: performance.now() - window.__heartbeat.started, nodes: cy.nodes().length, inView };`;

// The longest stall so far, the one still going on included.
const longestStall = `
	const beat = window.__heartbeat;
	return Math.max(beat.longest, performance.now() - beat.last);`;

const pressButton = (text) => `
	const button = [...document.querySelectorAll('button')].find((b) => !b.disabled && b.innerText.includes(${JSON.stringify(text)}));
	if (!button) return false;
	button.click();
	return true;`;

async function measure(label, folder, steps) {
	const session = await startSession(binary, [`--automation-folder=${folder}`]);
	try {
		const drawing = await steps(session).catch((failure) => {
			if (!String(failure).includes('timed out')) throw failure;
			return null;
		});
		if (drawing === null) {
			console.log(`${label}: did not finish within ${drawingTimeoutMs / 1000} s`);
			return;
		}
		await new Promise((resolve) => setTimeout(resolve, settleMs));
		const longest = await session.execute(longestStall);
		console.log(
			`${label}: longest stall of the page's thread ${longest.toFixed(0)} ms; ` +
				`drawing ready after ${(drawing.ready / 1000).toFixed(1)} s; ` +
				`first view shows ${drawing.inView} of ${drawing.nodes} nodes`
		);
	} finally {
		await session.quit();
	}
}

const workspace = makeLayeredWorkspace({ packages: 190, dependencies: 1127, layers: 8 });
await measure('packages page, 190 packages, 1,127 dependencies, 8 layers', workspace, async (session) => {
	await session.waitFor(pressButton('Cargo Workspace'));
	await session.waitFor(`return location.pathname === '/overview' && document.querySelector('h1')?.innerText === 'Workspace Overview';`, 120000);
	await session.execute(startHeartbeat);
	await session.execute(`document.querySelector('nav a[href="/packages"]').click(); return true;`);
	// The overview's layer graph stays drawn until the packages page replaces it.
	await session.waitFor(`return location.pathname === '/packages';`, 120000);
	return session.waitFor(drawingReady, drawingTimeoutMs);
});

const crate = makeCrate('large', manyModules(1000, 20));
await measure('single-crate page, 1,000 modules', crate, async (session) => {
	await session.waitFor(`return document.querySelector('h1')?.innerText === 'Rust Codebase Analyzer';`);
	await session.execute(startHeartbeat);
	await session.waitFor(pressButton('Single Crate'));
	await session.waitFor(`return location.pathname.startsWith('/crate/');`, 120000);
	return session.waitFor(drawingReady, drawingTimeoutMs);
});

// Time from the start of the application's process to the first paint of its
// start page, under Xvfb, as the median of several runs, split into the time
// before the window's first navigation starts (processes, toolkit, web
// process) and the time in the page (shell, modules, first frame).
//   xvfb-run -a node bench/shell_first_paint.mjs build/corvane
import { readFileSync } from 'node:fs';
import { startSession } from '../tests/e2e/webdriver.mjs';

const binary = process.argv[2];
const runs = 7;
const clockTicksPerSecond = 100;

// The wall-clock time in ms at which the driver's child, the application,
// started: its start in clock ticks since boot, set against the uptime now.
function applicationStartMs(driverPid) {
	const children = readFileSync(`/proc/${driverPid}/task/${driverPid}/children`, 'utf8').trim().split(/\s+/);
	const stat = readFileSync(`/proc/${children[0]}/stat`, 'utf8');
	const startTicks = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[19]);
	const now = Date.now();
	const uptimeMs = Number(readFileSync('/proc/uptime', 'utf8').split(' ')[0]) * 1000;
	return now - (uptimeMs - (startTicks * 1000) / clockTicksPerSecond);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const times = [];
const stages = { navigation: [], contentLoaded: [], inPage: [] };
for (let run = 0; run < runs; run++) {
	const session = await startSession(binary);
	try {
		const started = applicationStartMs(session.driverPid);
		const painted = await session.waitFor(
			`const paint = performance.getEntriesByName('first-contentful-paint')[0];
			 return paint ? performance.timeOrigin + paint.startTime : null;`
		);
		times.push(painted - started);
		const navigation = await session.execute(
			`const entry = performance.getEntriesByType('navigation')[0];
			 return { origin: performance.timeOrigin, contentLoaded: entry.domContentLoadedEventEnd };`
		);
		stages.navigation.push(navigation.origin - started);
		stages.contentLoaded.push(navigation.contentLoaded);
		stages.inPage.push(painted - navigation.origin);
	} finally {
		await session.quit();
	}
}
times.sort((a, b) => a - b);
console.log(
	`first paint of the start page after process start: median ${median(times).toFixed(0)} ms ` +
		`(${runs} runs, ${times[0].toFixed(0)} to ${times[times.length - 1].toFixed(0)} ms; target under 1000 ms)`
);
console.log(
	`  medians: navigation starts ${median(stages.navigation).toFixed(0)} ms after process start; ` +
		`then DOMContentLoaded at ${median(stages.contentLoaded).toFixed(0)} ms ` +
		`and first paint at ${median(stages.inPage).toFixed(0)} ms`
);

// Time from the start of the application's process to the first paint of its
// start page, under Xvfb, as the median of several runs.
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

const times = [];
for (let run = 0; run < runs; run++) {
	const session = await startSession(binary);
	try {
		const started = applicationStartMs(session.driverPid);
		const painted = await session.waitFor(
			`const paint = performance.getEntriesByName('first-contentful-paint')[0];
			 return paint ? performance.timeOrigin + paint.startTime : null;`
		);
		times.push(painted - started);
	} finally {
		await session.quit();
	}
}
times.sort((a, b) => a - b);
const median = times[Math.floor(times.length / 2)];
console.log(
	`first paint of the start page after process start: median ${median.toFixed(0)} ms ` +
		`(${runs} runs, ${times[0].toFixed(0)} to ${times[times.length - 1].toFixed(0)} ms; target under 1000 ms)`
);

// The real window under Xvfb, driven through WebKitWebDriver: the window is
// titled "corvane", the start page answers through the bridge with the
// argument error of `path` that the back end sends, and a screenshot is kept
// beside the test binary.
//   xvfb-run -a node tests/e2e/shell_smoke.mjs build/corvane
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import assert from 'node:assert/strict';
import { startSession } from './webdriver.mjs';

const binary = process.argv[2];
const expectedError =
	'invalid args `path` for command `get_architecture_config`: invalid type: null, expected a string';

const session = await startSession(binary);
try {
	assert.equal(await session.url(), 'corvane://localhost/');

	const shown = await session.waitFor(
		`const check = document.querySelector('[data-testid="bridge-check"]');
		 return check && check.dataset.answered === 'true' ? check.innerText.trim() : null;`
	);
	assert.equal(shown, expectedError);

	const windows = execFileSync('xwininfo', ['-root', '-tree'], { encoding: 'utf8' });
	assert.match(windows, /"corvane": \(/, 'a top-level window titled "corvane"');

	// Two frames later the answer has been painted.
	await session.executeAsync(
		'const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));'
	);
	const screenshot = await session.screenshot();
	assert.ok(screenshot.subarray(1, 4).toString() === 'PNG', 'the screenshot is a PNG image');
	const file = join(dirname(binary), 'shell_smoke.png');
	writeFileSync(file, screenshot);
	console.log(`window "corvane" shows: ${shown}\nscreenshot: ${file}`);
} finally {
	await session.quit();
}

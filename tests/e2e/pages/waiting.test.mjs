// The waits the page tests rest on: a bounded wait fails naming what it
// waited for, also when its check hangs; settled() comes only after every
// reply the page is waiting for.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { startApp, waitFor, within } from './app.mjs';

let app;
before(async () => (app = await startApp()));
after(() => app.stop());

const never = new Promise(() => {});

describe('bounded waits', () => {
	const cases = [
		{ name: 'a condition that stays false', wait: () => waitFor('the moon', () => false, { timeout: 100 }) },
		{ name: 'a check that never answers', wait: () => waitFor('the moon', () => never, { timeout: 100 }) },
		{ name: 'a promise that never settles', wait: () => within('the moon', never, { timeout: 100 }) }
	];
	for (const { name, wait } of cases) {
		// Bounded itself: a wait that ignored its bound would hang here.
		test(`${name} fails after its bound, naming what it waited for`, { timeout: 5000 }, async () => {
			await assert.rejects(wait(), { message: 'timed out after 100 ms waiting for the moon' });
		});
	}

	test('a condition that comes true ends the wait', async () => {
		let checks = 0;
		await waitFor('the third check', () => ++checks === 3);
		assert.equal(checks, 3);
	});
});

describe('settled', () => {
	test('waits for the reply to a call in flight', async () => {
		const window = await app.openWindow();
		let release;
		window.answer('dialog.open', () => new Promise((resolve) => (release = resolve)));
		await window.page.evaluate(() => {
			window.__CORVANE__.invoke('dialog.open', {}).then(() => (window.replied = true));
		});
		await waitFor('the dialog call', () => window.callsOf('dialog.open').length === 1);

		const order = [];
		const settling = window.settled().then(() => order.push('settled'));
		// Many frames: a settled() that ignored the call would have ended by now.
		await within(
			'twenty frames',
			window.page.evaluate(async () => {
				for (let frame = 0; frame < 20; frame++) await new Promise((resolve) => requestAnimationFrame(resolve));
			})
		);
		order.push('released');
		release(null);
		await settling;
		assert.deepEqual(order, ['released', 'settled']);
		assert.equal(await window.page.evaluate(() => window.replied), true);
		await window.close();
	});
});

// The decision log: the list, the form that records a decision and the
// decision page.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { openWorkspace, origin, startApp, storedNotice, tableCells } from './app.mjs';
import { definitionWithLayers, makeWorkspace, readDefinition } from './workspace_fixture.mjs';

let app;
before(async () => (app = await startApp()));
after(() => app.stop());

async function decisionLog(decisions) {
	const workspace = makeWorkspace({ members: { core: [] }, definition: { ...definitionWithLayers({}), decisions } });
	const window = await openWorkspace(app, workspace, { path: '/decisions' });
	await window.page.getByRole('heading', { name: 'Architecture Decisions' }).waitFor();
	return { window, workspace };
}

function editors(window) {
	return window.page.locator('article');
}

describe('decision log', () => {
	test('"Save" of the form stores the decision as typed and shows the list with the notice', async () => {
		const { window, workspace } = await decisionLog([{ name: 'first', description: 'one' }]);
		await window.page.getByRole('link', { name: 'New', exact: true }).click();
		await window.page.waitForURL(`${origin}/decisions/new`);
		await window.page.getByRole('heading', { name: 'Add an Architecture Decisions' }).waitFor();
		await window.page.getByLabel('Name').fill(' Use <b>events</b> ');
		await window.page.getByLabel('Description').fill('line one\nline two');
		await window.page.locator('.section-body').getByRole('button', { name: 'Save' }).click();

		await window.page.waitForURL(`${origin}/decisions`);
		await window.page.getByText(storedNotice).waitFor();
		const recorded = { name: ' Use <b>events</b> ', description: 'line one\nline two' };
		assert.deepEqual(readDefinition(workspace).decisions, [{ name: 'first', description: 'one' }, recorded]);
		assert.deepEqual(await tableCells(window), [
			['first', 'one'],
			['Use <b>events</b>', 'line one line two']
		]);

		// The form starts empty again.
		await window.page.getByRole('link', { name: 'New', exact: true }).click();
		assert.equal(await window.page.getByLabel('Name').inputValue(), '');
		assert.equal(await window.page.getByLabel('Description').inputValue(), '');
		await window.close();
	});

	test('edits on the decision page show in the list at once and reach the file with the save', async () => {
		const decisions = [
			{ name: 'events', description: 'old' },
			{ name: 'other', description: '' }
		];
		const { window, workspace } = await decisionLog(decisions);
		await window.page.getByRole('link', { name: /events/ }).click();
		await window.page.waitForURL(`${origin}/decisions/events`);
		const editor = editors(window).first();
		await editor.getByLabel('Description').fill('new text');
		await editor.getByLabel('Name').fill('  Event sourcing  ');
		await editor.getByLabel('Description').focus();
		await window.page.waitForURL(`${origin}/decisions/Event%20sourcing`);
		assert.equal(await editor.getByLabel('Name').inputValue(), 'Event sourcing');

		await window.page.getByRole('link', { name: 'Back to all desicions' }).click();
		await window.page.waitForURL(`${origin}/decisions`);
		assert.deepEqual(await tableCells(window), [
			['Event sourcing', 'new text'],
			['other', '']
		]);
		await window.settled();
		assert.deepEqual(readDefinition(workspace).decisions, decisions, 'nothing stored before the save');
		await window.page.locator('#savebtn').click();
		await window.page.getByText(storedNotice).waitFor();
		assert.deepEqual(readDefinition(workspace).decisions[0], { name: 'Event sourcing', description: 'new text' });
		await window.close();
	});

	test('names with "/", "?", "#", "%" or markup open and delete; two of one name go together', async () => {
		const names = ['a/b#c', 'why?', '50%', '<img src=x onerror=window.injected=1>'];
		const decisions = [
			{ name: 'other', description: '' },
			...names.flatMap((name) => [
				{ name, description: `first ${name}` },
				{ name, description: `second ${name}` }
			])
		];
		const { window, workspace } = await decisionLog(decisions);
		for (const [index, name] of names.entries()) {
			// The first row after "other" belongs to this name.
			await window.page.locator('tbody tr').nth(1).click();
			await window.page.waitForURL(`${origin}/decisions/${encodeURIComponent(name)}`);
			assert.deepEqual(
				await editors(window).getByLabel('Description').evaluateAll((fields) => fields.map((field) => field.value)),
				[`first ${name}`, `second ${name}`]
			);

			await editors(window).nth(1).getByRole('button', { name: 'Delete' }).click();
			await window.page.waitForURL(`${origin}/decisions`);
			const left = names.slice(index + 1).flatMap((other) => [other, other]);
			assert.deepEqual((await tableCells(window)).map((row) => row[0]), ['other', ...left]);
		}
		await window.settled();
		assert.equal(await window.page.evaluate(() => window.injected), undefined);
		assert.equal(readDefinition(workspace).decisions.length, decisions.length, 'deleting stores nothing');
		await window.page.locator('#savebtn').click();
		await window.page.getByText(storedNotice).waitFor();
		assert.deepEqual(readDefinition(workspace).decisions, [decisions[0]]);
		await window.close();
	});

	test('a decision named "new" or with an empty name is listed, and its row leads to the form or the list', async () => {
		const cases = [
			{ name: 'new', heading: 'Add an Architecture Decisions', paths: ['/decisions/new'] },
			{ name: '', heading: 'Architecture Decisions', paths: ['/decisions', '/decisions/'] }
		];
		for (const { name, heading, paths } of cases) {
			const { window } = await decisionLog([{ name, description: 'kept' }]);
			assert.deepEqual(await tableCells(window), [[name, 'kept']]);
			await window.page.locator('tbody tr').first().click();
			await window.page.getByRole('heading', { name: heading, exact: true }).waitFor();
			assert.ok(paths.includes(new URL(window.page.url()).pathname), window.page.url());
			assert.equal(await editors(window).count(), 0);
			await window.close();
		}
	});
});

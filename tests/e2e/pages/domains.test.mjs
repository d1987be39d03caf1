// The domain list with its creation dialog, and the domain page.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { openWorkspace, origin, startApp, storedNotice, waitFor } from './app.mjs';
import { definitionWithLayers, makeWorkspace, readDefinition } from './workspace_fixture.mjs';

const duplicateAlert = 'A domain with this name already exists.';

let app;
before(async () => (app = await startApp()));
after(() => app.stop());

function domain(name, fields = {}) {
	return { name, description: '', dsl: '', domain_type: 'Supporting', packages: [], ...fields };
}

async function domainList(domains, packages = []) {
	const workspace = makeWorkspace({
		members: { app: [], core: [] },
		definition: { ...definitionWithLayers({}, packages), domains }
	});
	const window = await openWorkspace(app, workspace, { path: '/domains' });
	await window.page.getByRole('heading', { name: 'Defined Domains' }).waitFor();
	return { window, workspace };
}

// Each row: name, description, type badge, package count.
async function rows(window) {
	return window.page.locator('tbody tr').evaluateAll((rows) =>
		rows.map((row) => [...row.querySelectorAll('td > div, td > span, td:last-child')].map((cell) => cell.textContent.trim()))
	);
}

function createDialog(window) {
	return window.page.getByRole('dialog', { name: 'Create a new domain' });
}

async function create(window, { name, description = '', type }) {
	await window.page.getByRole('button', { name: 'New Domain' }).click();
	const dialog = createDialog(window);
	await dialog.getByLabel('Name').fill(name);
	await dialog.getByLabel('Description').fill(description);
	if (type) await dialog.getByLabel('Subdomain Type').selectOption(type);
	await dialog.getByRole('button', { name: 'Create' }).click();
	await dialog.waitFor({ state: 'hidden' });
}

function editors(window) {
	return window.page.locator('article');
}

describe('domain list', () => {
	test('creates domains, stores each at once and refuses a name that is taken', async () => {
		const { window, workspace } = await domainList([domain('billing', { domain_type: 'Core', packages: ['app', 'gone'] })], ['app']);
		// A package no longer among the definition's packages still counts.
		assert.deepEqual(await rows(window), [['billing', '', 'Core', '2']]);

		await create(window, { name: ' Shipping ', description: 'parcels <b>and</b> more', type: 'Generic' });
		await window.page.getByText(storedNotice).waitFor();
		assert.deepEqual((await rows(window))[1], ['Shipping', 'parcels <b>and</b> more', 'Generic', '0']);
		assert.deepEqual(readDefinition(workspace).domains[1], domain(' Shipping ', { description: 'parcels <b>and</b> more', domain_type: 'Generic' }));

		// The dialog opens again emptied, with "Supporting" chosen.
		await window.page.getByRole('button', { name: 'New Domain' }).click();
		const dialog = createDialog(window);
		assert.equal(await dialog.getByLabel('Name').inputValue(), '');
		assert.equal(await dialog.getByLabel('Description').inputValue(), '');
		assert.equal(await dialog.getByLabel('Subdomain Type').inputValue(), 'Supporting');
		await dialog.getByRole('button', { name: 'Close' }).click();
		await dialog.waitFor({ state: 'hidden' });

		await create(window, { name: 'billing', description: 'again' });
		await waitFor('the alert of a name taken', () => window.alerts.includes(duplicateAlert));
		await window.settled();
		assert.equal((await rows(window)).length, 2);
		assert.equal(readDefinition(workspace).domains.length, 2);
		await window.page.getByRole('button', { name: 'New Domain' }).click();
		assert.equal(await dialog.getByLabel('Name').inputValue(), 'billing', 'the fields keep their values');
		await dialog.getByRole('button', { name: 'Close' }).click();

		await create(window, { name: 'stock' });
		await waitFor('the third domain to be stored', () => readDefinition(workspace).domains.length === 3);
		assert.equal(readDefinition(workspace).domains[2].domain_type, 'Supporting');
		await window.close();
	});
});

describe('domain page', () => {
	test('edits kind and packages in memory, renames with the address following, stores on save', async () => {
		const domains = [domain('billing', { packages: ['gone', 'core'] }), domain('stock')];
		const { window, workspace } = await domainList(domains, ['app', 'core']);
		await window.page.getByRole('link', { name: /billing/ }).click();
		await window.page.waitForURL(`${origin}/domains/billing`);
		assert.equal(await editors(window).count(), 1);
		const editor = editors(window).first();
		assert.equal(await editor.getByLabel('Name').inputValue(), 'billing');
		assert.deepEqual(
			await editor.getByRole('checkbox').evaluateAll((boxes) => boxes.map((box) => box.checked)),
			[false, true]
		);

		await editor.getByLabel('Subdomain kind').selectOption('Core');
		await editor.getByRole('checkbox', { name: 'app' }).check();
		await editor.getByRole('checkbox', { name: 'core' }).uncheck();
		await editor.getByLabel('Description', { exact: true }).fill('invoices');
		await editor.getByLabel('Domain Specific Language (comma separated vocabulary)').fill('invoice, payment');
		await editor.getByLabel('Name').fill('  Billing & Co  ');
		await editor.getByLabel('Description', { exact: true }).focus();
		await window.page.waitForURL(`${origin}/domains/Billing%20%26%20Co`);
		assert.equal(await editor.getByLabel('Name').inputValue(), 'Billing & Co');
		await window.page.getByRole('heading', { name: 'Billing & Co Core' }).waitFor();
		await window.settled();
		assert.deepEqual(readDefinition(workspace).domains, domains, 'nothing stored before the save');

		await window.page.getByRole('link', { name: 'All Domains' }).click();
		await window.page.waitForURL(`${origin}/domains`);
		assert.deepEqual(await rows(window), [
			['Billing & Co', 'invoices', 'Core', '2'],
			['stock', '', 'Supporting', '0']
		]);
		await window.page.locator('#savebtn').click();
		await window.page.getByText(storedNotice).waitFor();
		assert.deepEqual(readDefinition(workspace).domains[0], {
			name: 'Billing & Co',
			description: 'invoices',
			dsl: 'invoice, payment',
			domain_type: 'Core',
			packages: ['gone', 'app']
		});
		await window.close();
	});

	test('names with "/", "?", "#", "%" or markup open and delete; two of one name go together', async () => {
		const names = ['a/b#c', 'what?', '100%', '<img src=x onerror=window.injected=1>'];
		const domains = [
			domain('other'),
			...names.flatMap((name) => [domain(name), domain(name, { domain_type: 'Core' })])
		];
		const { window, workspace } = await domainList(domains);
		for (const [index, name] of names.entries()) {
			// The first row after "other" belongs to this name.
			await window.page.locator('tbody tr').nth(1).click();
			await window.page.waitForURL(`${origin}/domains/${encodeURIComponent(name)}`);
			assert.equal(await editors(window).count(), 2, name);
			assert.equal(await editors(window).first().getByLabel('Name').inputValue(), name);

			await editors(window).first().getByRole('button', { name: 'Delete' }).click();
			await window.page.waitForURL(`${origin}/domains`);
			const left = names.slice(index + 1).flatMap((other) => [other, other]);
			assert.deepEqual((await rows(window)).map((row) => row[0]), ['other', ...left]);
			// The page of a name that no domain has shows no editor.
			await window.page.goBack();
			await window.page.waitForURL(`${origin}/domains/${encodeURIComponent(name)}`);
			await window.page.getByRole('link', { name: 'All Domains' }).waitFor();
			assert.equal(await editors(window).count(), 0);
			await window.page.getByRole('link', { name: 'All Domains' }).click();
			await window.page.waitForURL(`${origin}/domains`);
		}
		await window.settled();
		assert.equal(await window.page.evaluate(() => window.injected), undefined);
		assert.equal(readDefinition(workspace).domains.length, domains.length, 'deleting stores nothing');
		await window.close();
	});

	test('an empty name leads to the list', async () => {
		const { window } = await domainList([domain('billing')]);
		await window.page.locator('tbody tr').first().click();
		await window.page.waitForURL(`${origin}/domains/billing`);
		await editors(window).first().getByLabel('Name').fill('   ');
		await editors(window).first().getByLabel('Description', { exact: true }).focus();
		await window.page.waitForURL((url) => ['/domains', '/domains/'].includes(url.pathname));
		await window.page.getByRole('heading', { name: 'Defined Domains' }).waitFor();
		assert.deepEqual(await rows(window), [['', '', 'Supporting', '0']]);
		await window.close();
	});
});

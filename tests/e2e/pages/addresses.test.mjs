// The addresses that carry a name: the page receives the name exactly, also
// with the characters that an address gives a meaning of its own.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { chooseCrate, openWorkspace, origin, startApp } from './app.mjs';
import { loadPageModule } from './page_module.mjs';
import { definitionWithLayers, makeCrate, makeWorkspace } from './workspace_fixture.mjs';

const addresses = 'ui/src/lib/addresses.ts';
// "%41" would turn into "A" if the address were decoded twice.
const name = 'core/api?v=1#top 100%41 %';

let app;
before(async () => (app = await startApp()));
after(() => app.stop());

// The definition holds a domain and a decision of that name.
async function inWorkspace() {
	const definition = {
		...definitionWithLayers({}),
		domains: [{ name, description: '', dsl: '', domain_type: 'Core', packages: [] }],
		decisions: [{ name, description: '' }]
	};
	const window = await openWorkspace(app, makeWorkspace({ members: { core: [] }, definition }));
	await loadPageModule(window.page, addresses);
	return window;
}

// Follows a link made by one of the address functions, as a page's link
// would be followed: inside the application, by its router.
async function follow(window, addressFunction, linkName) {
	const address = await window.page.evaluate(
		([source, fn, text]) => {
			const address = window.pageModules[source][fn](text);
			const link = document.createElement('a');
			link.href = address;
			link.textContent = 'follow';
			document.querySelector('body > div').append(link);
			link.click();
			link.remove();
			return address;
		},
		[addresses, addressFunction, linkName]
	);
	return address;
}

// The page shows the editor of the thing of that name.
async function editsName(window) {
	await window.page.getByRole('textbox', { name: 'Name', exact: true }).waitFor();
	assert.equal(await window.page.getByRole('textbox', { name: 'Name', exact: true }).inputValue(), name);
}

const level2 = (window, text) =>
	window.page.getByRole('heading', { level: 2, name: text, exact: true });

describe('addresses with a name', () => {
	test('each leads to its page with the name exactly', async () => {
		const window = await inWorkspace();
		const cases = [
			{
				fn: 'packageAddress',
				list: '/packages',
				// The package's loader asks for the package by the decoded name.
				reached: async () =>
					assert.equal(window.callsOf('handle_metric_request').at(-1)?.args.packageName, name)
			},
			{ fn: 'domainAddress', list: '/domains', reached: () => editsName(window) },
			{ fn: 'decisionAddress', list: '/decisions', reached: () => editsName(window) }
		];
		for (const { fn, list, reached } of cases) {
			await window.page.getByRole('link', { name: 'Workspace', exact: true }).click();
			await window.page.waitForURL(`${origin}/overview`);
			const address = await follow(window, fn, name);
			assert.equal(address, `${list}/${encodeURIComponent(name)}`, fn);
			await window.page.waitForURL(`${origin}${address}`);
			await reached();
		}
		await window.close();
	});

	test('an empty name leads to the list, a decision named "new" to the form', async () => {
		const window = await inWorkspace();
		const cases = [
			{ fn: 'packageAddress', text: '', path: '/packages', heading: 'Packages' },
			{ fn: 'domainAddress', text: '', path: '/domains', heading: 'Domains' },
			{ fn: 'decisionAddress', text: '', path: '/decisions', heading: 'Architecture Decision Log' },
			{ fn: 'decisionAddress', text: 'new', path: '/decisions/new', heading: 'Architecture Decision Log' }
		];
		for (const { fn, text, path, heading } of cases) {
			await window.page.getByRole('link', { name: 'Workspace', exact: true }).click();
			await window.page.waitForURL(`${origin}/overview`);
			await follow(window, fn, text);
			await window.page.getByRole('heading', { level: 1, name: heading, exact: true }).waitFor();
			// The router may drop the trailing slash of "/packages/".
			assert.equal(new URL(window.page.url()).pathname.replace(/(.)\/$/, '$1'), path);
			if (text) assert.equal(await level2(window, text).count(), 0, 'not the page of a decision "new"');
		}
		await window.close();
	});

	test("a crate's page, reached from the start page, receives its name exactly", async () => {
		const window = await app.openWindow();
		await chooseCrate(window, makeCrate(name));
		await window.page.waitForURL(`${origin}/crate/${encodeURIComponent(name)}`);
		await window.page.getByRole('heading', { level: 1, name, exact: true }).waitFor();
		await window.close();
	});
});

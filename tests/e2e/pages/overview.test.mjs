// The workspace overview: its four counts and where each card leads.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { openWorkspace, origin, startApp, waitFor } from './app.mjs';
import { definitionWithLayers, makeWorkspace, readDefinition } from './workspace_fixture.mjs';

let app;
before(async () => (app = await startApp()));
after(() => app.stop());

function card(window, title) {
	return window.page.getByRole('main').getByRole('link', { name: title, exact: true });
}

async function cardValues(window) {
	const values = {};
	for (const title of ['Layers', 'Imported Packages', 'Workspace Dependencies', 'Rule Violations']) {
		values[title] = Number(await card(window, title).getByTestId('stat-value').textContent());
	}
	return values;
}

// app -> mid -> core: instabilities 1, 0.5 and 0.
const chain = { app: ['mid'], mid: ['core'], core: [] };

describe('overview', () => {
	test('shows the four counts of the definition, the violations in the warning colour when above 0', async () => {
		const counted = definitionWithLayers({ ui: ['app'], domain: ['core', 'util'] }, ['app', 'core', 'util']);
		// core twice counts twice, a name that is not configured counts nothing.
		counted.packages[0].dependencies = ['core', 'core', 'serde'];
		counted.packages[2].dependencies = ['core'];
		counted.rule_violations = [{ from_package: 'app', from_layer: 'ui', to_package: 'core', to_layer: 'domain' }];
		const cases = [
			{
				definition: counted,
				values: { Layers: 2, 'Imported Packages': 3, 'Workspace Dependencies': 3, 'Rule Violations': 1 },
				warning: true
			},
			{
				definition: definitionWithLayers({}),
				values: { Layers: 0, 'Imported Packages': 0, 'Workspace Dependencies': 0, 'Rule Violations': 0 },
				warning: false
			}
		];
		for (const { definition, values, warning } of cases) {
			const window = await openWorkspace(app, makeWorkspace({ members: { app: ['core'], core: [], util: [] }, definition }));
			assert.deepEqual(await cardValues(window), values);
			const violations = card(window, 'Rule Violations').getByTestId('stat-value');
			assert.equal((await violations.getAttribute('class')).includes('text-warning'), warning);
			await window.close();
		}
	});

	test('each card leads to its page', async () => {
		const workspace = makeWorkspace({ members: chain, definition: definitionWithLayers({ base: ['core'] }, ['core']) });
		const window = await openWorkspace(app, workspace);
		const targets = {
			Layers: '/settings/layer',
			'Imported Packages': '/packages',
			'Workspace Dependencies': '/packages',
			'Rule Violations': '/rules'
		};
		for (const [title, path] of Object.entries(targets)) {
			await card(window, title).click();
			await window.page.waitForURL(`${origin}${path}`);
			await window.page.goBack();
			await window.page.waitForURL(`${origin}/overview`);
		}
		await window.close();
	});

	test('resting on "Rule Violations" runs that loader, and the card keeps its number', async () => {
		// No rule permits ui -> domain, so a validation finds one violation.
		const definition = definitionWithLayers({ ui: ['app'], domain: ['core'] }, ['app', 'core']);
		const workspace = makeWorkspace({ members: { app: ['core'], core: [] }, definition });
		const window = await openWorkspace(app, workspace);
		assert.equal((await cardValues(window))['Rule Violations'], 0);

		await card(window, 'Rule Violations').hover();
		await waitFor('the validation to be called', () => window.callsOf('validation_handler').length === 1);
		await waitFor('the violation to be stored', () => readDefinition(workspace).rule_violations.length === 1);
		await window.settled();
		assert.equal((await cardValues(window))['Rule Violations'], 0);
		assert.equal(window.page.url(), `${origin}/overview`);
		await window.close();
	});
});

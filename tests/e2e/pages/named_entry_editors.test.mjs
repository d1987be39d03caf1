// The editors that the domain page and the decision page share: "Delete"
// removes every entry of the shown name wherever it stands in the list,
// the first entry included.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { openWorkspace, origin, startApp, storedNotice, tableCells } from './app.mjs';
import { definitionWithLayers, makeWorkspace, readDefinition } from './workspace_fixture.mjs';

let app;
before(async () => (app = await startApp()));
after(() => app.stop());

const lists = [
	{
		path: '/domains',
		heading: 'Defined Domains',
		field: 'domains',
		entry: (name) => ({ name, description: '', dsl: '', domain_type: 'Supporting', packages: [] })
	},
	{
		path: '/decisions',
		heading: 'Architecture Decisions',
		field: 'decisions',
		entry: (name) => ({ name, description: '' })
	}
];

// The first row is always the one deleted.
const cases = [
	{ names: ['first', 'second'], left: ['second'] },
	{ names: ['first', 'first', 'second'], left: ['second'] },
	{ names: ['first', 'second', 'first'], left: ['second'] }
];

describe('shared entry editors', () => {
	for (const { path, heading, field, entry } of lists) {
		test(`"Delete" on the page of the first of ${field} removes it`, async () => {
			for (const { names, left } of cases) {
				const workspace = makeWorkspace({
					members: { core: [] },
					definition: { ...definitionWithLayers({}), [field]: names.map(entry) }
				});
				const window = await openWorkspace(app, workspace, { path });
				await window.page.getByRole('heading', { name: heading }).waitFor();
				await window.page.locator('tbody tr').first().click();
				await window.page.waitForURL(`${origin}${path}/first`);

				await window.page.locator('article').first().getByRole('button', { name: 'Delete' }).click();
				await window.page.waitForURL(`${origin}${path}`);
				assert.deepEqual((await tableCells(window)).map((row) => row[0]), left, `${names} shown`);
				await window.page.locator('#savebtn').click();
				await window.page.getByText(storedNotice).waitFor();
				assert.deepEqual(readDefinition(workspace)[field], left.map(entry), `${names} stored`);
				await window.close();
			}
		});
	}
});

// Where each creation dialog of the pages is and how a user opens it, by
// the dialog's accessible name, e.g.
//   const { path, open } = dialogOpeners['Create new layer'];
//   const window = await openWorkspace(app, workspace, { path });
//   await open(window.page);
export const dialogOpeners = {
	'Create new layer': {
		path: '/settings/layer',
		open: (page) => page.getByRole('button', { name: 'New layer' }).click()
	},
	'Horizontal Layers': {
		path: '/settings/layer',
		async open(page) {
			await page.getByText('Use a template').click();
			await page.getByRole('button', { name: 'Horizontal Layers' }).click();
		}
	},
	'Create new rule': {
		path: '/settings/rules',
		open: (page) => page.getByRole('button', { name: 'New rule' }).click()
	},
	'Create a new domain': {
		path: '/domains',
		open: (page) => page.getByRole('button', { name: 'New Domain' }).click()
	},
	'Create new package': {
		path: '/packages',
		async open(page) {
			await page.getByRole('tab', { name: 'Tab3' }).click();
			await page.getByRole('button', { name: 'New package' }).click();
		}
	}
};

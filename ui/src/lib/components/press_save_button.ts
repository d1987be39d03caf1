// Stores the definition as if the user had pressed the save button, so that
// the button's notice or failure dialog is shown; nothing happens when the
// page shows no save button. E.g. after adding a rule: `pressSaveButton()`.
// Kept free of imports: the browser tests load this file on its own.
export function pressSaveButton(): void {
	document.getElementById('savebtn')?.click();
}

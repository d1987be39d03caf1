// The application-wide types of the page project.
declare global {
	namespace App {}
}

export {};

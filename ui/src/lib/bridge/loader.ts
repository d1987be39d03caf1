// A command call inside a loader, e.g.
//   await commandOrError(getLayerGraphData(path), 500, asIs)
// A rejected command ends the loader with an error result: the status and the
// message made from the command's text, which the route's error page shows.
// Any other failure is a fault of the page code and is left to the router.
import { error } from '@sveltejs/kit';
import { CommandError } from './commands';

export async function commandOrError<T>(
	call: Promise<T>,
	status: number,
	message: (commandText: string) => string
): Promise<T> {
	let text: string;
	try {
		return await call;
	} catch (reason) {
		if (!(reason instanceof CommandError)) throw reason;
		text = reason.message;
	}
	error(status, message(text));
}

// The message of the loaders that show the back end's text unchanged.
export const asIs = (commandText: string) => commandText;

// The message of the loaders that hide the back end's text.
export const fetchFailed = () => 'Failed to fetch data from the API';

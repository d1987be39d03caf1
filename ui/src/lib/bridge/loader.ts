// A command call inside a loader, e.g.
//   await commandOrError(invoke('get_layer_graph_data', { path }), 500, (text) => text)
// A rejection ends the loader with an error result: the status and the
// message made from the rejection text, which the route's error page shows.
import { error } from '@sveltejs/kit';

export async function commandOrError<T>(
	call: Promise<T>,
	status: number,
	message: (rejection: string) => string
): Promise<T> {
	let rejection: string;
	try {
		return await call;
	} catch (reason) {
		rejection = String(reason);
	}
	error(status, message(rejection));
}

// The message of the loaders that hide the back end's text.
export const fetchFailed = () => 'Failed to fetch data from the API';

// Answers a measured graph with every node's position.
import type { MeasuredGraph } from './graph_layout';
import { arrange } from './graph_arrangement';

self.onmessage = (event: MessageEvent<MeasuredGraph>) => {
	self.postMessage(arrange(event.data));
};

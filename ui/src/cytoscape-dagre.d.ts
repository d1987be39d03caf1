// The dagre layout extension ships no type declarations of its own.
declare module 'cytoscape-dagre' {
	import type { Ext } from 'cytoscape';
	const register: Ext;
	export default register;
}

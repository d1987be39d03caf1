// The two lists of the package integration page, worked out from a scan's
// package graph and the packages that the definition lists, e.g.
//   splitByIntegration(graph, packages, { notIntegrated: 'core', integrated: '' })
import type { Package } from '$lib/model/architecture';

export interface IntegrationLists {
	notIntegrated: string[];
	integrated: string[];
}

// Case does not count, and the text may stand anywhere in the name.
export function matchesSearch(name: string, search: string): boolean {
	return name.toLowerCase().includes(search.toLowerCase());
}

// Scanned names in the scan's order. A package that the definition lists
// but the scan no longer finds is in neither list.
export function splitByIntegration(
	graph: Record<string, string[]>,
	packages: Package[],
	search: { notIntegrated: string; integrated: string }
): IntegrationLists {
	const listed = new Set(packages.map((record) => record.name));
	const names = Object.keys(graph);
	return {
		notIntegrated: names.filter(
			(name) => !listed.has(name) && matchesSearch(name, search.notIntegrated)
		),
		integrated: names.filter((name) => listed.has(name) && matchesSearch(name, search.integrated))
	};
}

// The record that integrating a package adds: the scan's dependencies of
// this moment, no focus, no description.
export function integratedRecord(name: string, graph: Record<string, string[]>): Package {
	return { name, dependencies: [...(graph[name] ?? [])], focus: null, description: '' };
}

// The edits of the layers page on the definition being edited. A layer is
// known by its name, compared exactly; rules name layers the same way.
import type { ArchitectureConfig, Layer } from '$lib/model/architecture';

// Renames the layer and every rule end that named it. Any name is
// accepted, also an empty or taken one.
export function renameLayer(config: ArchitectureConfig, layer: Layer, newName: string): void {
	const oldName = layer.name;
	layer.name = newName;
	for (const rule of config.rules) {
		if (rule.from === oldName) rule.from = newName;
		if (rule.to === oldName) rule.to = newName;
	}
}

// Removes the first layer of that name and every rule that names it.
export function deleteLayer(config: ArchitectureConfig, name: string): void {
	const index = config.layers.findIndex((layer) => layer.name === name);
	if (index !== -1) config.layers.splice(index, 1);
	config.rules = config.rules.filter((rule) => rule.from !== name && rule.to !== name);
}

// Takes the package out of the first layer of that name.
export function removePackageFromLayer(
	config: ArchitectureConfig,
	layerName: string,
	pkg: string
): void {
	const layer = config.layers.find((candidate) => candidate.name === layerName);
	if (layer) layer.packages = layer.packages.filter((name) => name !== pkg);
}

// Puts the package into every layer of that name and out of all others.
export function assignPackage(config: ArchitectureConfig, pkg: string, layerName: string): void {
	for (const layer of config.layers) {
		if (layer.name === layerName) layer.packages.push(pkg);
		else layer.packages = layer.packages.filter((name) => name !== pkg);
	}
}

// The names of the packages and planned packages that no layer holds, in
// the reader's alphabetical order; a name listed twice stays twice.
export function packagesWithoutLayer(config: ArchitectureConfig): string[] {
	const placed = new Set(config.layers.flatMap((layer) => layer.packages));
	return [...config.packages, ...config.planned_packages]
		.map((pkg) => pkg.name)
		.filter((name) => !placed.has(name))
		.sort((a, b) => a.localeCompare(b));
}

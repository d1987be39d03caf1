// Ready-made sets of layers and rules, added to the definition being edited.
// Layers and rules that are there already are kept and not added again.
import type { ArchitectureConfig, Layer } from '$lib/model/architecture';
import { hasRule } from '$lib/state/rules';

function addLayerUnlessPresent(config: ArchitectureConfig, layer: Layer): void {
	if (!config.layers.some((existing) => existing.name === layer.name)) config.layers.push(layer);
}

// Lets `from` depend on `to` and on itself. Only the first rule is looked
// for: an existing self rule is added once more.
function allowDownward(config: ArchitectureConfig, from: string, to: string): void {
	if (hasRule(config.rules, from, to)) return;
	config.rules.push({ from, to }, { from, to: from });
}

// "Layer 1" … "Layer N", each allowed to use the next one and itself; the
// last one gets no self rule. A fractional count counts as the next whole
// number up; no count, or one of 0 or less, adds nothing.
export function addHorizontalLayers(config: ArchitectureConfig, count: number | null): void {
	if (count === null || !(count > 0)) return;
	const name = (position: number) => `Layer ${position}`;
	for (let position = 1; position - 1 < count; position++) {
		addLayerUnlessPresent(config, {
			name: name(position),
			description: `This is layer ${position}`,
			packages: []
		});
	}
	for (let position = 1; position < count; position++) {
		allowDownward(config, name(position), name(position + 1));
	}
}

// Innermost first.
const cleanArchitectureLayers = [
	{ name: 'Entities', description: 'Enterprise Business Rules' },
	{ name: 'Use Cases', description: 'Application-specific Business Rules' },
	{ name: 'Interface Adapters', description: 'Interface Adapters for external systems' },
	{ name: 'Frameworks & Drivers', description: 'Frameworks and Drivers' }
];

// Each layer may use the next inner one and itself; "Entities" gets no
// self rule.
export function addCleanArchitecture(config: ArchitectureConfig): void {
	for (const layer of cleanArchitectureLayers)
		addLayerUnlessPresent(config, { ...layer, packages: [] });
	for (let inner = 0; inner + 1 < cleanArchitectureLayers.length; inner++) {
		allowDownward(
			config,
			cleanArchitectureLayers[inner + 1].name,
			cleanArchitectureLayers[inner].name
		);
	}
}

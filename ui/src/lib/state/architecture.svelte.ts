// The definition being edited, shared by every workspace page. The
// workspace frame's loader fills it; pages change it in place; only the
// save button sends it to the back end.
import type { ArchitectureConfig } from '$lib/model/architecture';

export const architectureState = $state<ArchitectureConfig>({
	layers: [],
	packages: [],
	rules: [],
	planned_packages: [],
	domains: [],
	rule_violations: [],
	decisions: []
});

// Takes over the seven lists of a definition read from the back end.
export function replaceArchitecture(config: ArchitectureConfig): void {
	architectureState.layers = config.layers;
	architectureState.packages = config.packages;
	architectureState.rules = config.rules;
	architectureState.planned_packages = config.planned_packages;
	architectureState.domains = config.domains;
	architectureState.rule_violations = config.rule_violations;
	architectureState.decisions = config.decisions;
}

// The architecture definition as the back end writes it (compact JSON, the
// snake_case field names as keys).

export type PackageFocus = 'Technical' | 'Business';
export type DomainType = 'Core' | 'Supporting' | 'Generic';

export interface Layer {
	name: string;
	description: string;
	packages: string[];
}

export interface Package {
	name: string;
	dependencies: string[];
	focus: PackageFocus | null;
	description: string;
}

export interface Rule {
	from: string;
	to: string;
}

export interface Domain {
	name: string;
	description: string;
	dsl: string;
	domain_type: DomainType;
	packages: string[];
}

export interface RuleViolation {
	from_package: string;
	from_layer: string;
	to_package: string;
	to_layer: string;
}

export interface Decision {
	name: string;
	description: string;
}

export interface ArchitectureConfig {
	layers: Layer[];
	packages: Package[];
	rules: Rule[];
	planned_packages: Package[];
	domains: Domain[];
	rule_violations: RuleViolation[];
	decisions: Decision[];
}

// The record shown for a package that the definition does not list (and
// for a single crate): edits of it stay on its page.
export function standInPackage(name: string): Package {
	return { name, dependencies: [], focus: null, description: `Single crate: ${name}` };
}

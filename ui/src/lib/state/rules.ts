// The layer rules of the definition being edited. Two rules are the same
// when both layer names are equal, compared exactly, e.g.
//   if (addRuleUnlessPresent('ui', 'core')) pressSaveButton();
import type { Rule } from '$lib/model/architecture';
import { architectureState } from './architecture.svelte';

export function hasRule(rules: Rule[], from: string, to: string): boolean {
	return rules.some((rule) => rule.from === from && rule.to === to);
}

// Appends the rule unless the same rule is there already; then the user is
// told and nothing changes. Tells whether the rule was added.
export function addRuleUnlessPresent(from: string, to: string): boolean {
	if (hasRule(architectureState.rules, from, to)) {
		alert('This rule already exists.');
		return false;
	}
	architectureState.rules = [...architectureState.rules, { from, to }];
	return true;
}

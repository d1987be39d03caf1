// Folders for the page tests, in a fresh temporary folder, e.g.
//   const root = makeWorkspace({ members: { app: ['core'], core: [] }, definition });
//   const crate = makeCrate('tool');
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { isDeepStrictEqual } from 'node:util';
import { waitUntil } from './app.mjs';

const made = [];
process.on('exit', () => made.forEach((folder) => rmSync(folder, { recursive: true, force: true })));

// Removed when the test process ends.
export function temporaryFolder() {
	const folder = mkdtempSync(join(tmpdir(), 'corvane-pages-'));
	made.push(folder);
	return folder;
}

function writePackage(folder, name, dependencies, source) {
	mkdirSync(join(folder, 'src'), { recursive: true });
	const lines = [`[package]`, `name = ${JSON.stringify(name)}`, `version = "0.1.0"`, `edition = "2021"`, ``, `[dependencies]`];
	for (const dependency of dependencies) lines.push(`${dependency} = { path = "../${dependency}" }`);
	writeFileSync(join(folder, 'Cargo.toml'), lines.join('\n') + '\n');
	writeFileSync(join(folder, 'src', source), 'pub fn f() {}\n');
}

// members: package name -> the member names it depends on. definition: the
// architecture definition to store, as an object or as raw text.
export function makeWorkspace({ members, definition } = { members: {} }) {
	const root = temporaryFolder();
	const names = Object.keys(members);
	writeFileSync(join(root, 'Cargo.toml'), `[workspace]\nmembers = ${JSON.stringify(names)}\n`);
	for (const name of names) writePackage(join(root, name), name, members[name], 'lib.rs');
	if (definition !== undefined) {
		const text = typeof definition === 'string' ? definition : JSON.stringify(definition, null, 2);
		writeFileSync(join(root, 'architecture-def.json'), text);
	}
	return root;
}

// The definition stored in the workspace, as an object.
export function readDefinition(root) {
	return JSON.parse(readFileSync(join(root, 'architecture-def.json'), 'utf8'));
}

// Waits until a save of the page has stored what `pick` takes from the
// definition, e.g. `await waitForStored(root, (d) => d.rules, [])`.
export async function waitForStored(root, pick, expected) {
	const matches = () => isDeepStrictEqual(pick(readDefinition(root)), expected);
	await waitUntil(matches).catch(() => assert.deepEqual(pick(readDefinition(root)), expected));
}

export function makeCrate(name) {
	const root = temporaryFolder();
	writePackage(root, name, [], 'main.rs');
	return root;
}

// A definition with the given layers (name -> packages) and nothing else.
export function definitionWithLayers(layers, packages = []) {
	return {
		layers: Object.entries(layers).map(([name, members]) => ({ name, description: '', packages: members })),
		packages: packages.map((name) => ({ name, dependencies: [], focus: null, description: '' })),
		rules: [],
		planned_packages: [],
		domains: [],
		rule_violations: [],
		decisions: []
	};
}

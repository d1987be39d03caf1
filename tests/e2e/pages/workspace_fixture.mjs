// Folders for the page tests, in a fresh temporary folder, e.g.
//   const root = makeWorkspace({ members: { app: ['core'], core: [] }, definition });
//   const crate = makeCrate('tool');
import assert from 'node:assert/strict';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { isDeepStrictEqual } from 'node:util';
import { waitFor } from './waiting.mjs';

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

// A copy of the folder `root` under `folders` folders whose names are
// `length` letters long, e.g. a workspace deep in a tree:
//   const path = underLongFolders(makeWorkspace({ members }), 2, 120);
export function underLongFolders(root, folders, length) {
	const names = Array.from({ length: folders }, (_, index) => String.fromCharCode(97 + index).repeat(length));
	const path = join(temporaryFolder(), ...names, 'workspace');
	mkdirSync(path, { recursive: true });
	cpSync(root, path, { recursive: true });
	return path;
}

// app depends on core; layer ui holds app, layer base holds core, and no
// rule permits that unless `extra` (definition fields) brings one.
export function twoLayerWorkspace(extra = {}) {
	const definition = { ...definitionWithLayers({ ui: ['app'], base: ['core'] }, ['app', 'core']), ...extra };
	return makeWorkspace({ members: { app: ['core'], core: [] }, definition });
}

// The definition stored in the workspace, as an object.
export function readDefinition(root) {
	return JSON.parse(readFileSync(join(root, 'architecture-def.json'), 'utf8'));
}

// Waits until a save of the page has stored what `pick` takes from the
// definition, e.g. `await waitForStored(root, (d) => d.rules, [])`.
export async function waitForStored(root, pick, expected) {
	const matches = () => isDeepStrictEqual(pick(readDefinition(root)), expected);
	await waitFor('a save to store the expected part of the definition', matches).catch(() =>
		assert.deepEqual(pick(readDefinition(root)), expected)
	);
}

// modules: module path ("net::http") -> the module paths it uses.
export function makeCrate(name, modules = {}) {
	const root = temporaryFolder();
	writePackage(root, name, [], 'main.rs');
	for (const [module, uses] of Object.entries(modules)) {
		const file = join(root, 'src', ...module.split('::')) + '.rs';
		mkdirSync(dirname(file), { recursive: true });
		writeFileSync(file, uses.map((used) => `use crate::${used};\n`).join('') + 'pub fn f() {}\n');
	}
	return root;
}

// The same pseudo-random sequence on every run, so that sizes and drawings repeat.
function sequence(seed) {
	let state = seed;
	return (below) => {
		state = (state * 1103515245 + 12345) % 2147483648;
		return state % below;
	};
}

// A workspace of `packages` members split evenly into `layers` layers, all
// in the definition, with `dependencies` distinct dependencies, each from a
// package to one that comes later in the list (so there is no cycle).
export function makeLayeredWorkspace({ packages, dependencies, layers }) {
	const names = Array.from({ length: packages }, (_, index) => `package_${String(index).padStart(3, '0')}`);
	const members = Object.fromEntries(names.map((name) => [name, []]));
	const pick = sequence(7);
	for (let made = 0; made < dependencies; ) {
		const from = pick(packages - 1);
		const to = names[from + 1 + pick(packages - from - 1)];
		if (members[names[from]].includes(to)) continue;
		members[names[from]].push(to);
		made++;
	}
	const layerNames = Array.from({ length: layers }, (_, index) => `layer ${index + 1}`);
	const definition = definitionWithLayers(
		Object.fromEntries(
			layerNames.map((layer, index) => [
				layer,
				names.filter((_, member) => Math.floor((member * layers) / packages) === index)
			])
		),
		names
	);
	definition.packages.forEach((record) => (record.dependencies = members[record.name]));
	return makeWorkspace({ members, definition });
}

// `count` modules in `folders` folders; each uses two modules picked at random.
export function manyModules(count, folders) {
	const paths = Array.from({ length: count }, (_, index) => `part_${index % folders}::module_${index}`);
	const pick = sequence(11);
	return Object.fromEntries(paths.map((path) => [path, [paths[pick(count)], paths[pick(count)]]]));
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

#!/usr/bin/env node
// The layering check: every #include and every CMake link of a component goes
// to a component on a lower layer, and no code reaches into another
// component's private folders. The layers are the lines of VELLUM_COMPONENTS in
// the top-level CMakeLists.txt, lowest first; components on one line are
// independent of each other.
//
//   node scripts/check-layers.mjs [--root DIR]
//
// What each folder may include besides its own component:
//   src/, include/           public headers (include/) of lower components
//   testing/, tools/         the same, and lower components' testing/ headers
//   tests/                   public and testing/ headers of any component
//   tools/ at the top        public and testing/ headers of any component
// A component's private folders (src/, tests/, tools/) are its own; nothing
// else includes from them or adds them to its include path.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { filesBelow } from './files.mjs';

const PRIVATE = ['src', 'tests', 'tools'];
const SOURCE = /\.(cc|h)$/;

function parseArguments(argv) {
  let root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--root' && i + 1 < argv.length) root = path.resolve(argv[++i]);
    else throw new Error(`usage: check-layers.mjs [--root DIR] (got ${argv[i]})`);
  }
  return root;
}

// component -> layer index, from the lines of set(VELLUM_COMPONENTS ...).
function readLayers(root) {
  const text = fs.readFileSync(path.join(root, 'CMakeLists.txt'), 'utf8');
  const match = /set\(VELLUM_COMPONENTS\b([^)]*)\)/.exec(text);
  if (!match) throw new Error('CMakeLists.txt: no set(VELLUM_COMPONENTS ...)');
  const layers = new Map();
  let layer = 0;
  for (const line of match[1].split('\n')) {
    const names = line.replace(/#.*/, '').trim().split(/\s+/).filter(Boolean);
    if (names.length === 0) continue;
    for (const name of names) layers.set(name, layer);
    layer++;
  }
  return layers;
}

// Where an included path lives: {component, part} with part one of include,
// testing, src, tests, tools; or null for a header of no component.
function resolver(root, components) {
  const places = [];
  for (const c of components) {
    places.push({ component: c, part: 'include', dir: path.join(root, 'components', c, 'include') });
    places.push({ component: c, part: 'testing', dir: path.join(root, 'components', c, 'testing', 'include') });
    for (const part of PRIVATE) places.push({ component: c, part, dir: path.join(root, 'components', c, part) });
  }
  return (included, from) => {
    // The including folder first, then the including component's own folders.
    if (fs.existsSync(path.join(path.dirname(from.file), included))) return { component: from.component, part: 'near' };
    const own = places.filter((p) => p.component === from.component);
    const others = places.filter((p) => p.component !== from.component);
    for (const place of [...own, ...others]) {
      if (fs.existsSync(path.join(place.dir, included))) return place;
    }
    return null;
  };
}

// Which folder of which component a file is in.
function locate(root, file) {
  const parts = path.relative(root, file).split(path.sep);
  if (parts[0] === 'components') return { component: parts[1], part: parts[2], file };
  return { component: null, part: parts[0], file };
}

function checkIncludes(root, layers, problems) {
  const components = [...layers.keys()];
  const resolve = resolver(root, components);
  const files = [
    ...components.flatMap((c) => filesBelow(path.join(root, 'components', c), (n) => SOURCE.test(n))),
    ...filesBelow(path.join(root, 'tools'), (n) => SOURCE.test(n)),
  ];
  for (const file of files) {
    const from = locate(root, file);
    const lines = fs.readFileSync(file, 'utf8').split('\n');
    lines.forEach((line, index) => {
      const m = /^\s*#\s*include\s+"([^"]+)"/.exec(line);
      if (!m) return;
      const target = resolve(m[1], from);
      if (!target || target.component === from.component) return;
      const where = `${path.relative(root, file)}:${index + 1}`;
      const what = `"${m[1]}" (${target.component}/${target.part})`;
      if (PRIVATE.includes(target.part)) {
        problems.push(`${where}: includes ${what}, another component's ${target.part}/`);
        return;
      }
      const combines = from.component === null || from.part === 'tests';
      if (combines) return;
      if (target.part === 'testing' && (from.part === 'src' || from.part === 'include')) {
        problems.push(`${where}: includes ${what}: test tooling in ${from.component}'s ${from.part}/`);
        return;
      }
      if (!(layers.get(target.component) < layers.get(from.component))) {
        problems.push(`${where}: includes ${what}, which is not below ${from.component}`);
      }
    });
  }
}

// Strips comments and joins a CMake file into its commands: [name, args, line].
function cmakeCommands(text) {
  const commands = [];
  const re = /([A-Za-z_][A-Za-z0-9_]*)\s*\(([^()]*(?:\([^()]*\)[^()]*)*)\)/g;
  const stripped = text.replace(/#[^\n]*/g, (c) => ' '.repeat(c.length));
  let m;
  while ((m = re.exec(stripped))) {
    const line = stripped.slice(0, m.index).split('\n').length;
    commands.push({ name: m[1].toLowerCase(), args: m[2].split(/\s+/).filter(Boolean), line });
  }
  return commands;
}

function checkCMake(root, layers, problems) {
  const components = [...layers.keys()];
  const cmakeFiles = [
    ...components.flatMap((c) => filesBelow(path.join(root, 'components', c), (n) => n === 'CMakeLists.txt')),
    ...filesBelow(path.join(root, 'tools'), (n) => n === 'CMakeLists.txt'),
  ];
  // Every target, with its component and whether it is a test binary.
  const targets = new Map();
  const parsed = cmakeFiles.map((file) => ({ file, from: locate(root, file), commands: cmakeCommands(fs.readFileSync(file, 'utf8')) }));
  for (const { from, commands } of parsed) {
    for (const c of commands) {
      if (['add_library', 'add_executable', 'vellum_node_module', 'vellum_add_tests'].includes(c.name) && c.args[0]) {
        targets.set(c.args[0], { component: from.component, test: c.name === 'vellum_add_tests' });
      }
    }
  }
  for (const { file, from, commands } of parsed) {
    const rel = path.relative(root, file);
    for (const c of commands) {
      const where = `${rel}:${c.line}`;
      // No include path into another component's private folders.
      for (const arg of c.args) {
        const m = /components\/([a-z_]+)\/(src|tests|tools)\b/.exec(arg);
        if (m && m[1] !== from.component) problems.push(`${where}: ${c.name} reaches into ${m[1]}/${m[2]}/`);
      }
      // Top-level tools and tests combine components; a component's libraries
      // and tools link only what lies below it.
      if (from.component === null || c.name !== 'target_link_libraries') continue;
      const linker = targets.get(c.args[0]);
      if (linker && linker.test) continue;
      for (const name of c.args.slice(1)) {
        const target = targets.get(name);
        if (!target || target.component === null || target.component === from.component) continue;
        if (!(layers.get(target.component) < layers.get(from.component))) {
          problems.push(`${where}: ${c.args[0]} links ${name} (${target.component}), which is not below ${from.component}`);
        }
      }
    }
  }
}

export function checkLayers(root) {
  const layers = readLayers(root);
  const problems = [];
  for (const component of layers.keys()) {
    if (!fs.existsSync(path.join(root, 'components', component))) problems.push(`CMakeLists.txt: no folder components/${component}`);
  }
  checkIncludes(root, layers, problems);
  checkCMake(root, layers, problems);
  return problems;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const root = parseArguments(process.argv.slice(2));
  const problems = checkLayers(root);
  for (const problem of problems) console.error(problem);
  if (problems.length > 0) {
    console.error(`\n${problems.length} layering problem(s): see the layers in CMakeLists.txt`);
    process.exit(1);
  }
  console.log(`layers hold: ${readLayers(root).size} components`);
}

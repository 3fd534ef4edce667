// test262-parser-tests through `esparse --batch` (JSX off: the suite is plain
// ECMAScript). Four figures:
//   pass/      every file parses (as a module when named *.module.js);
//   explicit   its tree equals the tree of its pass-explicit/ twin, compared
//              without positions and raw texts, except where acorn's two trees
//              differ too (directives and the like, which ESTree tells apart),
//              and then our explicit twin must equal acorn's;
//   fail/      every file still invalid in ECMAScript 2022 (acorn rejects it)
//              is rejected;
//   early/     at least 90% are rejected.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const buildDir = path.resolve(repoRoot, process.env.VELLUM_BUILD_DIR || 'build');
const esparse = path.join(buildDir, 'bin', 'esparse');
const require = createRequire(import.meta.url);
const acorn = require('acorn');
const suiteDir = path.join(repoRoot, 'node_modules', 'test262-parser-tests');

// Files of early/ we accept on purpose, with the reason. (The figure must stay
// at or above 90%; this list documents the known gaps.)
const annexB = "a sloppy-mode block declaring the same function twice, allowed since ES2015's web-compatibility rules (B.3.3.4); acorn accepts it as well";
const earlyGaps = new Map([
  ['12a74c60f52a60de.js', annexB],
  ['1aff49273f3e3a98.js', annexB],
  ['be7329119eaa3d47.js', annexB],
  ['ec31fa5e521c5df4.js', annexB],
]);

function goalOf(name) {
  return name.endsWith('.module.js') ? 'module' : 'script';
}

function load(dir) {
  return fs.readdirSync(path.join(suiteDir, dir)).sort().map((name) => ({
    name,
    goal: goalOf(name),
    source: fs.readFileSync(path.join(suiteDir, dir, name), 'utf8'),
  }));
}

function runBatch(cases) {
  const input = JSON.stringify(cases.map((c) => ({ source: c.source, goal: c.goal, jsx: false })));
  const r = spawnSync(esparse, ['--batch'], { input, maxBuffer: 1 << 30 });
  assert.equal(r.status, 0, `esparse --batch failed: ${r.stderr}`);
  return JSON.parse(r.stdout.toString('utf8'));
}

function acornAccepts(source, goal) {
  try {
    acorn.parse(source, { ecmaVersion: 2022, sourceType: goal });
    return true;
  } catch {
    return false;
  }
}

// A tree without positions and raw texts, for comparing the two twins.
function strip(tree) {
  return JSON.parse(JSON.stringify(tree, (key, value) => {
    if (key === 'start' || key === 'end' || key === 'raw') return undefined;
    if (typeof value === 'bigint') return String(value);
    if (value instanceof RegExp) return null;
    return value;
  }));
}

// JSON with object keys sorted, so field order does not matter.
function canonical(tree) {
  return JSON.stringify(tree, (key, value) =>
    value && typeof value === 'object' && !Array.isArray(value)
      ? Object.fromEntries(Object.keys(value).sort().map((k) => [k, value[k]]))
      : value);
}

function acornTree(source, goal) {
  const tree = acorn.parse(source, { ecmaVersion: 2022, sourceType: goal });
  return strip(tree);
}

function normalizeOurs(tree) {
  return JSON.parse(JSON.stringify(tree, (key, value) => {
    if (key === 'start' || key === 'end' || key === 'raw') return undefined;
    if (value && value.type === 'Literal' && value.bigint !== undefined) return { ...value, value: value.bigint };
    return value;
  }));
}

test('test262 pass/ files parse and equal their pass-explicit twins', (t) => {
  const pass = load('pass');
  const explicit = load('pass-explicit');
  const results = runBatch(pass);
  const explicitResults = runBatch(explicit);
  const rejected = [];
  const different = [];
  let equalTwins = 0;
  let allowed = 0;
  pass.forEach((c, i) => {
    const r = results[i];
    if (!r.ok) {
      rejected.push(`${c.name}: ${r.message}`);
      return;
    }
    const e = explicitResults[i];
    assert.equal(explicit[i].name, c.name);
    if (!e.ok) {
      different.push(`${c.name}: the explicit twin was rejected: ${e.message}`);
      return;
    }
    const a = normalizeOurs(r.ast);
    const b = normalizeOurs(e.ast);
    if (JSON.stringify(a) === JSON.stringify(b)) {
      equalTwins++;
      return;
    }
    // Differences acorn shows as well are differences ESTree itself makes; then
    // our explicit twin must still be exactly acorn's explicit twin.
    let allowedDifference = false;
    try {
      const acornPass = acornTree(c.source, c.goal);
      const acornExplicit = acornTree(explicit[i].source, c.goal);
      allowedDifference = canonical(acornPass) !== canonical(acornExplicit) && canonical(acornExplicit) === canonical(b);
    } catch {
      allowedDifference = false;
    }
    if (allowedDifference) allowed++;
    else different.push(c.name);
  });
  t.diagnostic(`pass/: ${pass.length - rejected.length} of ${pass.length} parse`);
  t.diagnostic(`pass-explicit: ${equalTwins} twins equal, ${allowed} differ as acorn's do too, ${different.length} differ`);
  for (const r of rejected.slice(0, 30)) t.diagnostic(`rejected: ${r}`);
  for (const d of different.slice(0, 30)) t.diagnostic(`twin differs: ${d}`);
  assert.deepEqual(rejected, []);
  assert.deepEqual(different, []);
});

test('test262 fail/ files that are still invalid in ECMAScript 2022 are rejected', (t) => {
  const fail = load('fail');
  const results = runBatch(fail);
  const required = [];
  const accepted = [];
  fail.forEach((c, i) => {
    if (acornAccepts(c.source, c.goal)) return;  // valid since the suite was written
    required.push(c.name);
    if (results[i].ok) accepted.push(c.name);
  });
  t.diagnostic(`fail/: ${required.length - accepted.length} of ${required.length} still-invalid files rejected (${fail.length - required.length} files are valid in ECMAScript 2022)`);
  for (const a of accepted.slice(0, 40)) t.diagnostic(`accepted: ${a}: ${JSON.stringify(fail.find((c) => c.name === a).source.slice(0, 120))}`);
  assert.deepEqual(accepted, []);
});

test('test262 early/ files are rejected (at least 90%)', (t) => {
  const early = load('early');
  const results = runBatch(early);
  const accepted = [];
  early.forEach((c, i) => {
    if (results[i].ok) accepted.push(c.name);
  });
  const rejected = early.length - accepted.length;
  const share = rejected / early.length;
  t.diagnostic(`early/: ${rejected} of ${early.length} rejected (${(share * 100).toFixed(1)}%)`);
  for (const a of accepted) {
    const reason = earlyGaps.get(a);
    t.diagnostic(`accepted: ${a}${reason ? ` (${reason})` : ''}: ${JSON.stringify(early.find((c) => c.name === a).source.slice(0, 120))}`);
  }
  assert.ok(share >= 0.9, `only ${(share * 100).toFixed(1)}% of early/ rejected`);
});

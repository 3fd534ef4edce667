// Differential test: the ESTree JSON of `esparse` against acorn with acorn-jsx
// (ecmaVersion 2022) on every test262 pass/ file and on every js/jsx code
// block of the MDX corpus that acorn accepts. acorn counts positions in UTF-16
// code units; they are converted to UTF-8 byte offsets before comparing.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

import { codeBlocks, markdownFiles } from '../support/corpus.mjs';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const buildDir = path.resolve(repoRoot, process.env.VELLUM_BUILD_DIR || 'build');
const esparse = path.join(buildDir, 'bin', 'esparse');
const require = createRequire(import.meta.url);
const acorn = require('acorn');
const jsx = require('acorn-jsx');
const JsxParser = acorn.Parser.extend(jsx());
const suiteDir = path.join(repoRoot, 'node_modules', 'test262-parser-tests');
const corpusMdx = path.resolve(repoRoot, '..', 'shared', 'corpus', 'mdx');

function runBatch(cases) {
  const input = JSON.stringify(cases.map((c) => ({ source: c.source, goal: c.goal, preserve_parens: !!c.preserveParens })));
  const r = spawnSync(esparse, ['--batch'], { input, maxBuffer: 1 << 30 });
  assert.equal(r.status, 0, `esparse --batch failed: ${r.stderr}`);
  return JSON.parse(r.stdout.toString('utf8'));
}

// UTF-16 index -> UTF-8 byte offset table for a source text.
function byteOffsets(source) {
  const table = new Uint32Array(source.length + 1);
  let bytes = 0;
  for (let i = 0; i < source.length; i++) {
    table[i] = bytes;
    const c = source.charCodeAt(i);
    if (c < 0x80) bytes += 1;
    else if (c < 0x800) bytes += 2;
    else if (c >= 0xd800 && c <= 0xdbff && i + 1 < source.length &&
             source.charCodeAt(i + 1) >= 0xdc00 && source.charCodeAt(i + 1) <= 0xdfff) {
      table[i + 1] = bytes;
      bytes += 4;
      i++;
    } else bytes += 3;
  }
  table[source.length] = bytes;
  return table;
}

// acorn's tree as plain JSON with byte offsets; values JSON cannot hold
// (RegExp, BigInt) become null, as ESTree allows.
function normalizeAcorn(ast, source) {
  const table = byteOffsets(source);
  return JSON.parse(JSON.stringify(ast, (key, value) => {
    if (typeof value === 'bigint') return null;
    if (value instanceof RegExp) return null;
    if (value && typeof value === 'object' && typeof value.type === 'string' && typeof value.start === 'number') {
      const copy = { ...value, start: table[value.start], end: table[value.end] };
      if (copy.type === 'Literal' && copy.regex) copy.value = null;
      // acorn-jsx builds JSXText through acorn's literal reader, which adds a
      // `bigint` field to any text ending in "n"; ESTree has no such field.
      if (copy.type === 'JSXText') delete copy.bigint;
      return copy;
    }
    return value;
  }));
}

function acornParse(source, goal, preserveParens = false) {
  try {
    return JsxParser.parse(source, { ecmaVersion: 2022, sourceType: goal, locations: false, preserveParens });
  } catch {
    return null;
  }
}

// The path of the first difference, for the report.
function firstDifference(a, b, where = '') {
  if (typeof a !== typeof b || a === null || b === null || typeof a !== 'object') {
    return Object.is(a, b) ? null : `${where}: ${JSON.stringify(a)?.slice(0, 80)} vs ${JSON.stringify(b)?.slice(0, 80)}`;
  }
  const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
  for (const k of keys) {
    const d = firstDifference(a[k], b[k], `${where}.${k}${a.type ? `(${a.type})` : ''}`);
    if (d) return d;
  }
  return null;
}

function compareAll(t, cases) {
  const results = runBatch(cases);
  let equal = 0;
  const unequal = [];
  cases.forEach((c, i) => {
    const r = results[i];
    if (!r.ok) {
      unequal.push(`${c.name}: esparse rejected it: ${r.message}`);
      return;
    }
    const expected = normalizeAcorn(c.acorn, c.source);
    const d = firstDifference(r.ast, expected);
    if (d) unequal.push(`${c.name}: ${d}`);
    else equal++;
  });
  return { equal, unequal };
}

test('esparse matches acorn on test262 pass/ files', (t) => {
  const files = fs.readdirSync(path.join(suiteDir, 'pass')).sort();
  const cases = [];
  for (const name of files) {
    const source = fs.readFileSync(path.join(suiteDir, 'pass', name), 'utf8');
    const goal = name.endsWith('.module.js') ? 'module' : 'script';
    const ast = acornParse(source, goal);
    if (ast) cases.push({ name, source, goal, acorn: ast });
  }
  const { equal, unequal } = compareAll(t, cases);
  t.diagnostic(`test262 pass/: ${equal} of ${cases.length} trees equal to acorn's (${files.length - cases.length} files acorn rejects skipped)`);
  for (const u of unequal.slice(0, 40)) t.diagnostic(`unequal: ${u}`);
  assert.deepEqual(unequal, []);
});

// The MDX bridge parses expressions keeping their parentheses; the trees
// with ParenthesizedExpression nodes must match acorn's preserveParens trees.
test('esparse matches acorn with preserved parentheses on test262 pass/ files', (t) => {
  const files = fs.readdirSync(path.join(suiteDir, 'pass')).sort();
  const cases = [];
  for (const name of files) {
    const source = fs.readFileSync(path.join(suiteDir, 'pass', name), 'utf8');
    const goal = name.endsWith('.module.js') ? 'module' : 'script';
    const ast = acornParse(source, goal, true);
    if (ast) cases.push({ name, source, goal, acorn: ast, preserveParens: true });
  }
  const { equal, unequal } = compareAll(t, cases);
  t.diagnostic(`test262 pass/ with preserved parentheses: ${equal} of ${cases.length} trees equal to acorn's`);
  for (const u of unequal.slice(0, 40)) t.diagnostic(`unequal: ${u}`);
  assert.deepEqual(unequal, []);
});

test('esparse matches acorn on the js/jsx code blocks of the MDX corpus', (t) => {
  if (!fs.existsSync(corpusMdx)) {
    t.skip('corpus not found');
    return;
  }
  const cases = [];
  let total = 0;
  for (const file of markdownFiles(corpusMdx)) {
    for (const block of codeBlocks(fs.readFileSync(file, 'utf8'))) {
      total++;
      for (const goal of ['module', 'script']) {
        const ast = acornParse(block.source, goal);
        if (ast) {
          cases.push({ name: `${path.relative(corpusMdx, file)}:${block.line}`, source: block.source, goal, acorn: ast });
          break;
        }
      }
    }
  }
  const { equal, unequal } = compareAll(t, cases);
  t.diagnostic(`corpus code blocks: ${equal} of ${cases.length} trees equal to acorn's (${total - cases.length} of ${total} blocks acorn rejects skipped)`);
  for (const u of unequal.slice(0, 40)) t.diagnostic(`unequal: ${u}`);
  assert.deepEqual(unequal, []);
});

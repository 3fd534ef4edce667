// Printer round trip through `esparse --batch` with "print": parse, print,
// parse the printed text again: the two trees are equal (compared without
// positions and raw texts), and printing the second tree gives the same text.
// acorn (with acorn-jsx) is the independent witness: where it reads the
// original, it must read the printed text as the same tree too.
// Inputs: every test262-parser-tests pass/ file, and every js/jsx code block
// of the MDX corpus that parses.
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
const JsxParser = acorn.Parser.extend(require('acorn-jsx')());
const passDir = path.join(repoRoot, 'node_modules', 'test262-parser-tests', 'pass');
const corpusMdx = path.resolve(repoRoot, '..', 'shared', 'corpus', 'mdx');

function runBatch(cases) {
  const input = JSON.stringify(cases.map((c) => ({ source: c.source, goal: c.goal, jsx: c.jsx, print: true })));
  const r = spawnSync(esparse, ['--batch'], { input, maxBuffer: 1 << 30 });
  assert.equal(r.status, 0, `esparse --batch failed: ${r.stderr}`);
  const results = JSON.parse(r.stdout.toString('utf8'));
  assert.equal(results.length, cases.length);
  return results;
}

// A tree without positions and raw texts.
function strip(tree) {
  return JSON.parse(JSON.stringify(tree, (key, value) => {
    if (key === 'start' || key === 'end' || key === 'raw') return undefined;
    if (typeof value === 'bigint') return String(value);
    if (value instanceof RegExp) return String(value);
    return value;
  }));
}

function acornTree(source, c) {
  try {
    const parser = c.jsx ? JsxParser : acorn.Parser;
    return strip(parser.parse(source, { ecmaVersion: 2022, sourceType: c.goal }));
  } catch {
    return null;
  }
}

function excerpt(text) {
  return JSON.stringify(text.length > 300 ? `${text.slice(0, 300)}...` : text);
}

// Round-trips the cases that parse; returns the counts and the failures.
function roundTrip(cases) {
  const first = runBatch(cases);
  const parsed = [];
  first.forEach((r, i) => {
    if (r.ok) parsed.push({ ...cases[i], ast: r.ast, printed: r.printed });
  });
  const second = runBatch(parsed.map((c) => ({ ...c, source: c.printed })));
  const failures = [];
  let equal = 0;
  let witnessed = 0;
  let witnessEqual = 0;
  parsed.forEach((c, i) => {
    const r = second[i];
    let problem = null;
    if (!r.ok) problem = `printed text does not parse (${r.message}): ${excerpt(c.printed)}`;
    else if (!isDeepStrictEqual(strip(c.ast), strip(r.ast))) problem = `tree differs after printing: ${excerpt(c.printed)}`;
    else if (r.printed !== c.printed) problem = `printing again gives another text: ${excerpt(r.printed)}`;
    if (problem) failures.push(`${c.name}: ${problem}`);
    else equal++;
    const before = acornTree(c.source, c);
    if (before) {
      witnessed++;
      const after = acornTree(c.printed, c);
      if (after && isDeepStrictEqual(before, after)) witnessEqual++;
      else failures.push(`${c.name}: acorn ${after ? 'reads another tree from' : 'rejects'} the printed text: ${excerpt(c.printed)}`);
    }
  });
  return { parsed: parsed.length, equal, witnessed, witnessEqual, failures };
}

function isDeepStrictEqual(a, b) {
  try {
    assert.deepStrictEqual(a, b);
    return true;
  } catch {
    return false;
  }
}

function report(t, label, total, result) {
  t.diagnostic(`${label}: ${result.equal} of ${result.parsed} round-trip (${total - result.parsed} of ${total} do not parse)`);
  t.diagnostic(`${label}: acorn reads ${result.witnessEqual} of ${result.witnessed} printed texts as the original tree`);
  for (const f of result.failures.slice(0, 40)) t.diagnostic(`failure: ${f}`);
}

test('printer round-trips every test262 pass/ file', (t) => {
  const names = fs.readdirSync(passDir).sort();
  const cases = names.map((name) => ({
    name,
    goal: name.endsWith('.module.js') ? 'module' : 'script',
    jsx: false,
    source: fs.readFileSync(path.join(passDir, name), 'utf8'),
  }));
  const result = roundTrip(cases);
  report(t, 'test262 pass/', cases.length, result);
  assert.ok(result.parsed > 1900, `only ${result.parsed} files parsed`);
  assert.deepEqual(result.failures, []);
});

test('printer round-trips the js/jsx code blocks of the MDX corpus', (t) => {
  if (!fs.existsSync(corpusMdx)) {
    t.skip('corpus not found');
    return;
  }
  const blocks = [];
  for (const file of markdownFiles(corpusMdx)) {
    for (const block of codeBlocks(fs.readFileSync(file, 'utf8'))) {
      blocks.push({ name: `${path.relative(corpusMdx, file)}:${block.line}`, source: block.source, jsx: true });
    }
  }
  // A block counts with the first goal it parses under: module, else script.
  const asModule = runBatch(blocks.map((b) => ({ ...b, goal: 'module' })));
  const asScript = runBatch(blocks.map((b) => ({ ...b, goal: 'script' })));
  const cases = [];
  blocks.forEach((b, i) => {
    if (asModule[i].ok) cases.push({ ...b, goal: 'module' });
    else if (asScript[i].ok) cases.push({ ...b, goal: 'script' });
  });
  const result = roundTrip(cases);
  report(t, 'corpus code blocks', blocks.length, result);
  assert.ok(result.parsed > 1000, `only ${result.parsed} blocks parsed`);
  assert.deepEqual(result.failures, []);
});

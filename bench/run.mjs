#!/usr/bin/env node
// npm run bench: throughput and memory of the parsers and of whole
// compilations, each against its anchor measured in the same run, as ratios.
// Timings are noisy on shared machines: read the ratios, not the decimals.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const buildDir = path.resolve(root, process.env.VELLUM_BUILD_DIR || 'build');
const corpus = path.resolve(root, '..', 'shared', 'corpus');
const require = createRequire(import.meta.url);
const minSeconds = Number(process.env.BENCH_SECONDS || 2);
const report = {};

function build() {
  const r = spawnSync(process.execPath, [path.join(root, 'scripts', 'build.mjs')], { stdio: 'inherit' });
  if (r.status !== 0) process.exit(r.status || 1);
}

function runJson(binary, args) {
  const file = path.join(buildDir, 'bin', binary);
  if (!fs.existsSync(file)) return { missing: `${binary} is not built` };
  const r = spawnSync(file, args, { encoding: 'utf8', maxBuffer: 1 << 26, env: { ...process.env, BENCH_SECONDS: String(minSeconds) } });
  if (r.status !== 0) return { missing: `${binary} failed: ${r.stderr.trim().split('\n').pop()}` };
  return JSON.parse(r.stdout.trim().split('\n').pop());
}

function walk(dir, test, out = []) {
  if (!fs.existsSync(dir)) return out;
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) walk(full, test, out);
    else if (test(entry.name)) out.push(full);
  }
  return out;
}

// Repeats fn over the inputs for at least minSeconds; returns MB/s.
function throughput(inputs, bytes, fn) {
  const start = process.hrtime.bigint();
  let rounds = 0;
  let elapsed = 0;
  do {
    for (const input of inputs) fn(input);
    rounds++;
    elapsed = Number(process.hrtime.bigint() - start) / 1e9;
  } while (elapsed < minSeconds);
  return (bytes * rounds) / elapsed / 1e6;
}

function fmt(x, digits = 1) {
  return typeof x === 'number' && Number.isFinite(x) ? x.toFixed(digits) : String(x);
}

// ---------------------------------------------------------------- Markdown parsing vs cmark-gfm
// The Markdown books and the MDX pages apart: their mix of constructs differs.
function benchMarkdown() {
  const out = {};
  for (const name of ['md', 'mdx']) {
    const dir = path.join(corpus, name);
    out[name] = fs.existsSync(dir) ? runJson('bench_markdown', [dir]) : { missing: 'corpus not found' };
  }
  return out;
}

// ---------------------------------------------------------------- ECMAScript parsing vs acorn
// Two sets, reported apart: real code (a large library and the code blocks of
// the documentation corpus) and the many tiny files of test262's pass/ folder,
// where per-call overhead dominates.
function ecmascriptSets() {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'vellum-bench-'));
  const real = [];
  for (const name of ['acorn/dist/acorn.js', 'acorn-jsx/index.js']) {
    try {
      real.push({ file: require.resolve(name), jsx: false });
    } catch {}
  }
  let n = 0;
  for (const doc of walk(path.join(corpus, 'mdx'), (f) => f.endsWith('.mdx') || f.endsWith('.md'))) {
    const text = fs.readFileSync(doc, 'utf8');
    for (const m of text.matchAll(/^```(js|jsx|javascript)\b[^\n]*\n([\s\S]*?)^```\s*$/gm)) {
      const file = path.join(tmp, `block-${n++}.jsx`);
      fs.writeFileSync(file, m[2]);
      real.push({ file, jsx: true });
    }
  }
  const t262 = walk(path.join(root, 'node_modules', 'test262-parser-tests', 'pass'), (f) => f.endsWith('.js'))
    .map((file) => ({ file, jsx: false }));
  return { 'real code': real, 'test262 pass/': t262 };
}

function benchEcmascriptSet(files, acorn, jsxParser) {
  const inputs = [];
  for (const { file, jsx } of files) {
    const source = fs.readFileSync(file, 'utf8');
    const parser = jsx ? jsxParser : acorn.Parser;
    // As bench_ecmascript does: module first, then script.
    let type = null;
    for (const candidate of ['module', 'script']) {
      try {
        parser.parse(source, { ecmaVersion: 2022, sourceType: candidate });
        type = candidate;
        break;
      } catch {}
    }
    if (type) inputs.push({ file, source, type, parser });  // what acorn rejects is no fair input for either side
  }
  const bytes = inputs.reduce((sum, i) => sum + Buffer.byteLength(i.source), 0);
  const acornMbps = throughput(inputs, bytes, (i) => i.parser.parse(i.source, { ecmaVersion: 2022, sourceType: i.type }));
  const ours = runJson('bench_ecmascript', inputs.map((i) => i.file));
  return { files: inputs.length, bytes, acorn_mb_per_s: acornMbps, ...ours };
}

function benchEcmascript() {
  let acorn;
  let jsxParser;
  try {
    acorn = require('acorn');
    jsxParser = acorn.Parser.extend(require('acorn-jsx')());
  } catch {
    return { missing: 'acorn is not installed (npm install)' };
  }
  const out = {};
  for (const [name, files] of Object.entries(ecmascriptSets())) out[name] = benchEcmascriptSet(files, acorn, jsxParser);
  return out;
}

// ---------------------------------------------------------------- whole compilations
function benchCompile() {
  let vellum;
  try {
    vellum = require(root);
  } catch (error) {
    return { missing: error.message };
  }
  const docs = walk(corpus, (f) => f.endsWith('.md') || f.endsWith('.mdx')).map((file) => ({
    value: fs.readFileSync(file, 'utf8'),
    filepath: file,
    development: false,
    root: corpus,
  }));
  if (docs.length === 0) return { missing: 'corpus not found' };
  const bytes = docs.reduce((sum, d) => sum + Buffer.byteLength(d.value), 0);
  const mbps = throughput(docs, bytes, (d) => vellum.compileSync(d));
  return { files: docs.length, bytes, compile_mb_per_s: mbps, max_rss_mb: process.resourceUsage().maxRSS / 1024 };
}

build();
report.markdown = benchMarkdown();
report.ecmascript = benchEcmascript();
report.compile = benchCompile();

console.log('\nvellum-mdx benchmark (ratios against anchors measured in this run)\n');
for (const [name, md] of Object.entries(report.markdown)) {
  if (md.missing) {
    console.log(`Markdown parsing, corpus/${name}: ${md.missing}`);
    continue;
  }
  console.log(`Markdown parsing, corpus/${name}: ${md.files} files, ${fmt(md.bytes / 1e6, 2)} MB`);
  console.log(`  vellum parse           ${fmt(md.vellum_parse_mb_per_s)} MB/s`);
  console.log(`  cmark-gfm parse+render ${fmt(md.cmark_gfm_mb_per_s)} MB/s`);
  console.log(`  ratio                  ${fmt(md.ratio, 2)}x (target 2x)`);
  if (md.vellum_arena_bytes_per_input_byte != null) console.log(`  arena memory           ${fmt(md.vellum_arena_bytes_per_input_byte, 1)} bytes per input byte`);
}
const es = report.ecmascript;
if (es.missing) console.log(`ECMAScript: ${es.missing}`);
else {
  for (const [name, set] of Object.entries(es)) {
    console.log(`ECMAScript, ${name}: ${set.files} files, ${fmt(set.bytes / 1e6, 2)} MB`);
    console.log(`  acorn parse            ${fmt(set.acorn_mb_per_s)} MB/s`);
    if (set.missing) console.log(`  vellum: ${set.missing}`);
    if (set.parse_mb_per_s != null) console.log(`  vellum parse           ${fmt(set.parse_mb_per_s)} MB/s, ratio ${fmt(set.parse_mb_per_s / set.acorn_mb_per_s, 2)}x (target 5x)`);
    if (set.print_mb_per_s != null) console.log(`  vellum print           ${fmt(set.print_mb_per_s)} MB/s, ${fmt(set.print_mb_per_s / set.parse_mb_per_s, 2)}x parsing (target 1x)`);
    if (set.arena_bytes_per_input_byte != null) console.log(`  arena memory           ${fmt(set.arena_bytes_per_input_byte, 1)} bytes per input byte`);
  }
}
const c = report.compile;
if (c.missing) console.log(`Compile: ${c.missing}`);
else console.log(`Compile (compileSync, whole pipeline so far): ${c.files} files, ${fmt(c.bytes / 1e6, 2)} MB, ${fmt(c.compile_mb_per_s)} MB/s, max RSS ${fmt(c.max_rss_mb, 0)} MB`);
fs.mkdirSync(buildDir, { recursive: true });
fs.writeFileSync(path.join(buildDir, 'bench.json'), JSON.stringify(report, null, 2));
console.log(`\nraw figures: ${path.relative(root, path.join(buildDir, 'bench.json'))}`);

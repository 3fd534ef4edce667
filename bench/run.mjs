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

import { corpus, corpusDocuments, throughput, walk } from './inputs.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const buildDir = path.resolve(root, process.env.VELLUM_BUILD_DIR || 'build');
const require = createRequire(import.meta.url);
const minSeconds = Number(process.env.BENCH_SECONDS || 2);
const report = {};

// --bench: with the anchors, installed when missing and permitted.
function build() {
  const r = spawnSync(process.execPath, [path.join(root, 'scripts', 'build.mjs'), '--bench'], { stdio: 'inherit' });
  if (r.status !== 0) process.exit(r.status || 1);
}

function runJson(binary, args, seconds = minSeconds) {
  const file = path.join(buildDir, 'bin', binary);
  if (!fs.existsSync(file)) return { missing: `${binary} is not built` };
  const r = spawnSync(file, args, { encoding: 'utf8', maxBuffer: 1 << 26, env: { ...process.env, BENCH_SECONDS: String(seconds) } });
  if (r.status !== 0) return { missing: `${binary} failed: ${r.stderr.trim().split('\n').pop()}` };
  return JSON.parse(r.stdout.trim().split('\n').pop());
}

function fmt(x, digits = 1) {
  return typeof x === 'number' && Number.isFinite(x) ? x.toFixed(digits) : String(x);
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
  const acornMbps = throughput(bytes, minSeconds, () => {
    for (const i of inputs) i.parser.parse(i.source, { ecmaVersion: 2022, sourceType: i.type });
  });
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
function child(args, env = {}) {
  const r = spawnSync(process.execPath, ['--expose-gc', path.join(root, 'bench', 'child.mjs'), ...args], {
    encoding: 'utf8',
    maxBuffer: 1 << 26,
    env: { ...process.env, BENCH_SECONDS: String(minSeconds), ...env },
  });
  if (r.status !== 0) return { missing: `bench/child.mjs ${args.join(' ')} failed: ${r.stderr.trim().split('\n').pop()}` };
  return JSON.parse(r.stdout.trim().split('\n').pop());
}

// The Markdown parse and compileSync over the book and over the MDX pages
// (their mix of constructs differs), against the anchors' Markdown-to-HTML on
// the same files. Rounds alternate between the anchors' process and ours, best
// of each: the machine's noise hits both alike.
const rounds = 3;
function benchCorpus() {
  let vellum = null;
  let loadError = null;
  try {
    vellum = require(root);
  } catch (error) {
    loadError = error.message;
  }
  const markdown = {};
  const compile = {};
  for (const name of ['md', 'mdx']) {
    const dir = path.join(corpus, name);
    const docs = corpusDocuments(name);
    if (docs.length === 0) {
      markdown[name] = compile[name] = { missing: 'corpus not found' };
      continue;
    }
    const bytes = docs.reduce((sum, d) => sum + d.bytes, 0);
    let parse = null;
    let mbps = 0;
    for (let round = 0; round < rounds; ++round) {
      const r = runJson('bench_markdown', [dir], minSeconds / 2);
      parse = parse === null || r.missing ? r : bestOf(parse, r);
      if (vellum) {
        mbps = Math.max(mbps, throughput(bytes, minSeconds / 2, () => {
          for (const d of docs) vellum.compileSync(d.options);
        }));
      }
    }
    markdown[name] = parse;
    compile[name] = vellum
      ? {
          files: docs.length,
          bytes,
          compile_mb_per_s: mbps,
          cmark_gfm_mb_per_s: parse.cmark_gfm_mb_per_s ?? null,
          md4c_mb_per_s: parse.md4c_mb_per_s ?? null,
        }
      : { missing: loadError };
  }
  return { markdown, compile };
}

// The better of two rounds of bench_markdown, figure by figure.
function bestOf(a, b) {
  const out = { ...a };
  for (const key of ['vellum_parse_mb_per_s', 'cmark_gfm_mb_per_s', 'md4c_mb_per_s']) {
    if (typeof b[key] === 'number') out[key] = typeof a[key] === 'number' ? Math.max(a[key], b[key]) : b[key];
  }
  if (typeof out.vellum_parse_mb_per_s === 'number' && typeof out.cmark_gfm_mb_per_s === 'number') {
    out.ratio = out.vellum_parse_mb_per_s / out.cmark_gfm_mb_per_s;
  }
  return out;
}

function benchPool() {
  const out = {};
  for (const threads of [4, 8]) out[threads] = child(['pool'], { UV_THREADPOOL_SIZE: String(threads) });
  return out;
}

function benchStress() {
  const out = {};
  for (const name of ['book x10', 'dense line', 'headings', 'tiny paragraphs', 'long list']) out[name] = child(['stress', name]);
  return out;
}

build();
Object.assign(report, benchCorpus());
report.ecmascript = benchEcmascript();
report.pool = benchPool();
report.stress = benchStress();
report.resident = child(['resident', '100000']);

const ratio = (a, b) => (typeof a === 'number' && typeof b === 'number' && b > 0 ? a / b : null);
const line = (label, text) => console.log(`  ${label.padEnd(34)} ${text}`);
const x = (value, digits = 2) => (value == null ? 'null' : `${fmt(value, digits)}x`);

console.log('\nvellum-mdx benchmark (ratios against anchors measured in this run)\n');
for (const [name, md] of Object.entries(report.markdown)) {
  if (md.missing) {
    console.log(`Markdown parsing, corpus/${name}: ${md.missing}`);
    continue;
  }
  console.log(`Markdown parsing, corpus/${name}: ${md.files} files, ${fmt(md.bytes / 1e6, 2)} MB`);
  line('vellum parse', `${fmt(md.vellum_parse_mb_per_s)} MB/s`);
  line('cmark-gfm parse+render', `${fmt(md.cmark_gfm_mb_per_s)} MB/s`);
  line('md4c parse+render', `${fmt(md.md4c_mb_per_s)} MB/s`);
  line('ratio to cmark-gfm', `${x(md.ratio)} (target 2x)`);
  if (md.vellum_arena_bytes_per_input_byte != null) line('arena memory', `${fmt(md.vellum_arena_bytes_per_input_byte, 1)} bytes per input byte`);
}
const es = report.ecmascript;
if (es.missing) console.log(`ECMAScript: ${es.missing}`);
else {
  for (const [name, set] of Object.entries(es)) {
    console.log(`ECMAScript, ${name}: ${set.files} files, ${fmt(set.bytes / 1e6, 2)} MB`);
    line('acorn parse', `${fmt(set.acorn_mb_per_s)} MB/s`);
    if (set.missing) line('vellum', set.missing);
    if (set.parse_mb_per_s != null) line('vellum parse', `${fmt(set.parse_mb_per_s)} MB/s, ratio ${x(set.parse_mb_per_s / set.acorn_mb_per_s)} (target 5x)`);
    if (set.print_mb_per_s != null) line('vellum print', `${fmt(set.print_mb_per_s)} MB/s, ${x(set.print_mb_per_s / set.parse_mb_per_s)} parsing (target 1x)`);
    if (set.arena_bytes_per_input_byte != null) line('arena memory', `${fmt(set.arena_bytes_per_input_byte, 1)} bytes per input byte`);
  }
}

for (const [name, c] of Object.entries(report.compile)) {
  if (c.missing) {
    console.log(`compileSync, corpus/${name}: ${c.missing}`);
    continue;
  }
  console.log(`compileSync, all seven outputs, corpus/${name}: ${c.files} files, ${fmt(c.bytes / 1e6, 2)} MB`);
  line('vellum compileSync', `${fmt(c.compile_mb_per_s)} MB/s`);
  line('ratio to cmark-gfm (md to HTML)', `${x(ratio(c.compile_mb_per_s, c.cmark_gfm_mb_per_s))} (target 1.0x)`);
  line('ratio to md4c (md to HTML)', x(ratio(c.compile_mb_per_s, c.md4c_mb_per_s)));
}

const cores = os.availableParallelism ? os.availableParallelism() : os.cpus().length;
console.log(`compile on the worker pool, every corpus file in flight, against compileSync (${cores} cores)`);
for (const [threads, p] of Object.entries(report.pool)) {
  if (p.missing) {
    line(`${threads} threads`, p.missing);
    continue;
  }
  const target = Number(threads) === 4 ? Math.min(3.2, 0.8 * cores) : cores >= 10 ? 5.6 : null;
  line(`${threads} threads`, `${x(ratio(p.async_mb_per_s, p.sync_mb_per_s))} (${fmt(p.async_mb_per_s)} against ${fmt(p.sync_mb_per_s)} MB/s)${target ? `, target ${fmt(target, 1)}x` : ''}`);
  // The JavaScript thread reads every call's options and writes every result:
  // once it is busy all the time, more pool threads buy nothing.
  if (p.main_thread_busy != null) {
    line(`  JavaScript thread`, `busy ${fmt(100 * p.main_thread_busy, 0)}% of the time, ${fmt(p.main_thread_ms_per_mb, 2)} ms CPU per MB (compileSync: ${fmt(1000 / p.sync_mb_per_s, 2)} ms per MB)`);
  }
  if (p.pool_thread_busy != null) line(`  pool threads`, `busy ${fmt(100 * p.pool_thread_busy, 0)}% of the time each`);
  // More CPU per MB here than compileSync's on one thread is what the threads
  // cost each other in one process (shared caches, locks, the hand-over).
  if (p.process_ms_per_mb != null) {
    line(`  all threads`, `${fmt(p.process_ms_per_mb, 2)} ms CPU per MB (compileSync on one: ${fmt(1000 / p.sync_mb_per_s, 2)})`);
  }
  // Steal is CPU time our virtual CPUs wanted and the host gave elsewhere:
  // a pool that waits on it is not scaling worse, it is running on less.
  if (p.host_steal != null) line(`  host`, `took ${fmt(100 * p.host_steal, 0)}% of the machine's CPU time (steal)`);
}

// Stress documents against the book's time per byte, measured beside them
// (the corpus's line above where that is missing).
const bookRate = report.compile.md && report.compile.md.compile_mb_per_s;
const stressTargets = { 'book x10': { memory: 20, time: 1.5 }, 'dense line': { memory: 60, time: 4 }, headings: { time: 4 }, 'tiny paragraphs': {}, 'long list': {} };
console.log('Large documents (compileSync), time per byte against corpus/md, peak memory per input byte');
for (const [name, s] of Object.entries(report.stress)) {
  if (s.missing) {
    line(name, s.missing);
    continue;
  }
  const t = stressTargets[name];
  const memory = s.peak_bytes_per_input_byte == null ? 'null' : `${fmt(s.peak_bytes_per_input_byte, 1)} bytes/byte${t.memory ? ` (target ${t.memory})` : ''}`;
  line(`${name} (${fmt(s.bytes / 1e6, 1)} MB)`, `time ${x(ratio(s.book_mb_per_s ?? bookRate, s.mb_per_s))}${t.time ? ` (target ${t.time}x)` : ''}, ${fmt(s.mb_per_s, 1)} MB/s, memory ${memory}`);
}

const r = report.resident;
if (r.missing) console.log(`Resident memory: ${r.missing}`);
else console.log(`Resident memory, warmed up, then ${r.calls} calls each: ${fmt(r.rss_start_mb, 0)} MB, after compileSync ${fmt(r.rss_after_sync_mb, 0)} MB, after compile ${fmt(r.rss_after_async_mb, 0)} MB (target flat)`);

fs.mkdirSync(buildDir, { recursive: true });
fs.writeFileSync(path.join(buildDir, 'bench.json'), JSON.stringify(report, null, 2));
console.log(`\nraw figures: ${path.relative(root, path.join(buildDir, 'bench.json'))}`);

#!/usr/bin/env node
// npm run fuzz -- [--seconds N] [--targets markdown,ecmascript,compile] [--parallel P]
//
// Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and
// UndefinedBehaviorSanitizer into build-fuzz/ (installing clang and its
// runtime when they are missing and the machine allows it), writes their seed
// corpus, and runs each target for N seconds (default 60; VELLUM_FUZZ_SECONDS
// also sets it). The inputs a run finds worth keeping stay in
// build-fuzz/corpus/<target>/ for the next run. Exits non-zero when any target
// finds a fault, and prints where the input was saved.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { writeSeedCorpus } from '../fuzz/seed_corpus.mjs';
import { cores as coreCount, root } from './host.mjs';

const buildDir = path.join(root, 'build-fuzz');
const targets = {
  markdown: { dictionary: 'markdown.dict' },
  ecmascript: { dictionary: 'ecmascript.dict' },
  compile: { dictionary: 'markdown.dict' },
};
const maxLength = 8192;

function option(name, fallback) {
  const i = process.argv.indexOf(`--${name}`);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

const seconds = Number(option('seconds', process.env.VELLUM_FUZZ_SECONDS || 60));
const chosen = option('targets', Object.keys(targets).join(',')).split(',').filter(Boolean);
const cores = coreCount();
const parallel = Math.max(1, Number(option('parallel', Math.min(chosen.length, cores))));
for (const name of chosen) {
  if (!(name in targets)) fail(`unknown target ${name}; the targets are ${Object.keys(targets).join(', ')}`);
}
if (!(seconds > 0)) fail('--seconds takes a positive number');

function fail(message) {
  console.error(`fuzz: ${message}`);
  process.exit(2);
}

function step(command, args, env = process.env) {
  const r = spawnSync(command, args, { stdio: 'inherit', cwd: root, env });
  if (r.status !== 0) fail(`${command} ${args.join(' ')} failed`);
}

// The toolchain (through the build script's package check), then the targets.
step(process.execPath, [path.join(root, 'scripts', 'build.mjs'), '--fuzz']);
const cache = path.join(buildDir, 'CMakeCache.txt');
if (!fs.existsSync(cache) || !/CMAKE_CXX_COMPILER:\w+=.*clang/.test(fs.readFileSync(cache, 'utf8'))) {
  step('cmake', ['-S', root, '-B', buildDir, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=RelWithDebInfo', '-DVELLUM_FUZZ=ON', '-DVELLUM_TESTS=OFF'], {
    ...process.env,
    CC: 'clang',
    CXX: 'clang++',
  });
}
step('cmake', ['--build', buildDir, '--parallel', String(cores), '--target', ...chosen.map((t) => `fuzz_${t}`)]);

const seeds = path.join(buildDir, 'seeds');
const counts = writeSeedCorpus(root, seeds, { maxLength });

function runTarget(name) {
  const corpus = path.join(buildDir, 'corpus', name);
  const findings = path.join(buildDir, 'findings', name);
  const log = path.join(buildDir, 'logs', `${name}.log`);
  for (const dir of [corpus, findings, path.dirname(log)]) fs.mkdirSync(dir, { recursive: true });
  const before = new Set(fs.readdirSync(findings));
  const args = [
    `-max_total_time=${seconds}`,
    `-max_len=${maxLength}`,
    '-timeout=10',  // a single input running this long is a hang
    '-rss_limit_mb=2048',
    `-dict=${path.join(root, 'fuzz', 'dictionaries', targets[name].dictionary)}`,
    '-close_fd_mask=3',  // the compiler's diagnostics on stdout and stderr, not libFuzzer's
    '-print_final_stats=1',
    `-artifact_prefix=${findings}${path.sep}`,
    corpus,
    path.join(seeds, name),
  ];
  const env = { ...process.env, UBSAN_OPTIONS: 'print_stacktrace=1:halt_on_error=1', ASAN_OPTIONS: 'detect_leaks=1' };
  return new Promise((resolve) => {
    const out = fs.openSync(log, 'w');
    const child = spawn(path.join(buildDir, 'fuzz', `fuzz_${name}`), args, { cwd: buildDir, env, stdio: ['ignore', out, out] });
    child.on('exit', (code, signal) => {
      fs.closeSync(out);
      const text = fs.readFileSync(log, 'utf8');
      const stat = (key) => Number((new RegExp(`stat::${key}:\\s+(\\d+)`).exec(text) || [])[1] || 0);
      const saved = fs.readdirSync(findings).filter((f) => !before.has(f)).map((f) => path.join(findings, f));
      resolve({ name, code, signal, log, saved, executions: stat('number_of_executed_units'), perSecond: stat('average_exec_per_sec') });
    });
  });
}

console.log(`\nfuzz: ${chosen.join(', ')} for ${seconds} s each, ${parallel} at a time (seeds: ${chosen.map((t) => `${t} ${counts[t]}`).join(', ')})`);
const results = [];
const queue = [...chosen];
await Promise.all(
  Array.from({ length: Math.min(parallel, queue.length) }, async () => {
    while (queue.length) results.push(await runTarget(queue.shift()));
  }),
);

let faults = 0;
for (const r of chosen.map((name) => results.find((x) => x.name === name))) {
  const ok = r.code === 0 && r.saved.length === 0;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${r.name.padEnd(10)} ${String(r.executions).padStart(9)} executions, ${String(r.perSecond).padStart(6)}/s`);
  if (ok) continue;
  faults++;
  console.log(`     exit ${r.code ?? r.signal}; log: ${path.relative(root, r.log)}`);
  for (const file of r.saved) {
    console.log(`     input saved at ${path.relative(root, file)}`);
    console.log(`       reproduce: build-fuzz/fuzz/fuzz_${r.name} ${path.relative(root, file)}`);
    console.log(`       once fixed, keep it: cp ${path.relative(root, file)} fuzz/regressions/${r.name}/<what-it-was>`);
  }
  const report = fs.readFileSync(r.log, 'utf8').split('\n');
  // A broken promise of the target names itself; otherwise the sanitizer's report.
  let at = report.findIndex((line) => line.startsWith('SUMMARY: broken promise: '));
  if (at < 0) at = report.findIndex((line) => /==ERROR|runtime error|deadly signal|Timeout|out-of-memory/.test(line));
  if (at >= 0) console.log(report.slice(at, at + 25).map((line) => `     | ${line}`).join('\n'));
}
process.exit(faults ? 1 : 0);

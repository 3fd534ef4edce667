// The parts of `npm run bench` that need a process of their own: a pool size
// fixed by UV_THREADPOOL_SIZE before the first async work, a peak of resident
// memory that belongs to one compilation, and resident memory over many calls.
// Run as `node --expose-gc bench/child.mjs <job>`; prints one JSON line.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { corpusDocuments, stressDocument, throughput } from './inputs.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const vellum = createRequire(import.meta.url)(root);
const minSeconds = Number(process.env.BENCH_SECONDS || 2);
const gc = globalThis.gc || (() => {});

function mb(bytes) {
  return bytes / (1 << 20);
}

// Peak resident memory since the last reset, in bytes (Linux).
function residentPeak() {
  const match = /VmHWM:\s+(\d+) kB/.exec(fs.readFileSync('/proc/self/status', 'utf8'));
  return match ? Number(match[1]) * 1024 : null;
}
function resetResidentPeak() {
  try {
    fs.writeFileSync('/proc/self/clear_refs', '5');
    return true;
  } catch {
    return false;
  }
}

// CPU seconds the JavaScript thread has run (Linux: its utime and stime, in
// clock ticks of 1/100 s), or null where that cannot be read.
function mainThreadSeconds() {
  try {
    const fields = fs.readFileSync(`/proc/self/task/${process.pid}/stat`, 'utf8').split(') ')[1].split(' ');
    return (Number(fields[11]) + Number(fields[12])) / 100;
  } catch {
    return null;
  }
}

// CPU seconds of the whole process (every thread), or null.
function processSeconds() {
  try {
    const fields = fs.readFileSync('/proc/self/stat', 'utf8').split(') ')[1].split(' ');
    return (Number(fields[11]) + Number(fields[12])) / 100;
  } catch {
    return null;
  }
}

// The machine's CPU time so far, in clock ticks summed over its CPUs: all of
// it, and the part the hypervisor gave to others while our CPUs wanted to run
// ("steal"). Null where /proc/stat has no steal field.
function machineTicks() {
  try {
    const fields = fs.readFileSync('/proc/stat', 'utf8').split('\n')[0].trim().split(/\s+/).slice(1, 9).map(Number);
    if (fields.length < 8) return null;
    return { total: fields.reduce((sum, f) => sum + f, 0), steal: fields[7] };
  } catch {
    return null;
  }
}

// compile with every document in flight against compileSync, in the same
// process; with the JavaScript thread's share of the async rounds (its CPU time
// against their wall time), which bounds how far the pool can scale.
async function pool() {
  const docs = corpusDocuments();
  if (docs.length === 0) return { missing: 'corpus not found' };
  const bytes = docs.reduce((sum, d) => sum + d.bytes, 0);
  const options = docs.map((d) => d.options);
  let sync = 0;
  let async = 0;
  let mainSeconds = 0;
  let asyncSeconds = 0;
  let asyncBytes = 0;
  let processCpu = 0;
  let steal = 0;
  let machineTotal = 0;
  // Alternating rounds, best of each: the machine's noise hits both alike.
  for (let round = 0; round < 3; ++round) {
    sync = Math.max(sync, throughput(bytes, minSeconds / 2, () => {
      for (const o of options) vellum.compileSync(o);
    }));
    let elapsed = 0;
    let passes = 0;
    const cpuStart = mainThreadSeconds();
    const processStart = processSeconds();
    const ticksStart = machineTicks();
    const start = process.hrtime.bigint();
    do {
      await Promise.all(options.map((o) => vellum.compile(o)));
      ++passes;
      elapsed = Number(process.hrtime.bigint() - start) / 1e9;
    } while (elapsed < minSeconds / 2);
    const cpuEnd = mainThreadSeconds();
    const processEnd = processSeconds();
    const ticksEnd = machineTicks();
    if (processStart !== null && processEnd !== null) processCpu += processEnd - processStart;
    if (ticksStart && ticksEnd) {
      steal += ticksEnd.steal - ticksStart.steal;
      machineTotal += ticksEnd.total - ticksStart.total;
    }
    async = Math.max(async, (bytes * passes) / elapsed / 1e6);
    if (cpuStart !== null && cpuEnd !== null) mainSeconds += cpuEnd - cpuStart;
    asyncSeconds += elapsed;
    asyncBytes += bytes * passes;
  }
  const measured = mainThreadSeconds() !== null;
  return {
    threads: Number(process.env.UV_THREADPOOL_SIZE),
    files: docs.length,
    bytes,
    sync_mb_per_s: sync,
    async_mb_per_s: async,
    main_thread_busy: measured ? mainSeconds / asyncSeconds : null,
    main_thread_ms_per_mb: measured ? (mainSeconds * 1000) / (asyncBytes / 1e6) : null,
    // Each pool thread's share of the wall time (the process's CPU time less
    // the JavaScript thread's, spread over the pool), and the share of the
    // machine's CPU time the hypervisor took during the async rounds: when
    // neither thread kind is busy, the host is where the time went.
    pool_thread_busy: measured && processCpu > 0
      ? (processCpu - mainSeconds) / (Number(process.env.UV_THREADPOOL_SIZE) * asyncSeconds)
      : null,
    host_steal: machineTotal > 0 ? steal / machineTotal : null,
    // The CPU time of every thread of the process per MB during the async
    // rounds (pool threads, the JavaScript thread, V8's helpers), against
    // which compileSync's time per MB on one thread shows what running in
    // parallel in one process costs on top of the work itself.
    process_ms_per_mb: processCpu > 0 ? (processCpu * 1000) / (asyncBytes / 1e6) : null,
  };
}

// One large document: peak resident memory of its first compilation (input
// string excluded), and its throughput against the book's in alternating
// rounds, best of each, so that its time per byte is read against the book's
// at the same moment.
function stress(name) {
  const doc = stressDocument(name);
  if (!doc) return { missing: 'corpus not found' };
  gc();
  const before = process.memoryUsage().rss;
  const reset = resetResidentPeak();
  const start = process.hrtime.bigint();
  vellum.compileSync(doc.options);
  const first = Number(process.hrtime.bigint() - start) / 1e9;
  const peak = reset ? residentPeak() : null;
  const book = corpusDocuments('md');
  const bookBytes = book.reduce((sum, d) => sum + d.bytes, 0);
  let mbps = doc.bytes / first / 1e6;
  let bookMbps = null;
  for (let round = 0; round < 2; ++round) {
    mbps = Math.max(mbps, throughput(doc.bytes, minSeconds / 2, () => vellum.compileSync(doc.options)));
    if (book.length === 0) continue;
    bookMbps = Math.max(bookMbps ?? 0, throughput(bookBytes, minSeconds / 2, () => {
      for (const d of book) vellum.compileSync(d.options);
    }));
  }
  return {
    name,
    bytes: doc.bytes,
    mb_per_s: mbps,
    book_mb_per_s: bookMbps,
    peak_bytes_per_input_byte: peak === null ? null : (peak - before) / doc.bytes,
  };
}

// Resident memory over many small calls, both entry points: it must not grow
// once both have run as many calls (V8 grows its young generation for the
// Promises, and each pool thread's allocator takes its share, in the first ones).
async function resident(calls) {
  const docs = ['small.md', 'small.mdx'].map((name) => stressDocument(name).options);
  const sample = () => {
    gc();
    return process.memoryUsage().rss;
  };
  const sync = (n) => {
    for (let i = 0; i < n; ++i) vellum.compileSync(docs[i & 1]);
  };
  const async = async (n) => {
    for (let i = 0; i < n; i += 64) await Promise.all(Array.from({ length: 64 }, (_, j) => vellum.compile(docs[j & 1])));
  };
  const warm = calls;
  sync(warm);
  await async(warm);
  const start = sample();
  sync(calls);
  const afterSync = sample();
  await async(calls);
  const afterAsync = sample();
  return { calls, rss_start_mb: mb(start), rss_after_sync_mb: mb(afterSync), rss_after_async_mb: mb(afterAsync) };
}

const [job, arg] = process.argv.slice(2);
const result = job === 'pool' ? await pool() : job === 'stress' ? stress(arg) : await resident(Number(arg));
process.stdout.write(JSON.stringify(result) + '\n');

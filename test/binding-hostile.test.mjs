// The binding under hostile use. Each case runs in a child process, so that a
// crash shows as a failed test: the process must end normally or with a clean
// JavaScript error, never by a signal.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import test from 'node:test';

import { repoRoot } from './support/module.mjs';

function run(script, { args = [], timeout = 180_000 } = {}) {
  const source = `const { compile, compileSync } = require(${JSON.stringify(repoRoot)});\n${script}`;
  const child = spawnSync(process.execPath, [...args, '-e', source], { encoding: 'utf8', timeout, maxBuffer: 1 << 26 });
  assert.equal(child.signal, null, `killed by ${child.signal}: ${(child.stderr || '').slice(0, 1000)}`);
  return child;
}

test('ten thousand concurrent compile calls each resolve with their own page', () => {
  const child = run(`
    const n = 10000;
    const calls = Array.from({ length: n }, (_, i) =>
      compile({ value: '# Page ' + i + '\\n\\n[next](./p' + (i + 1) + '.md)\\n', filepath: 'p' + i + (i % 2 ? '.mdx' : '.md'), development: i % 3 === 0, root: '' }));
    Promise.all(calls).then((results) => {
      // links: the heading's anchor, then the page's own link.
      const wrong = results.filter((r, i) => r.title !== 'Page ' + i || r.links[1] !== '/p' + (i + 1));
      process.stdout.write(JSON.stringify({ count: results.length, wrong: wrong.length }));
    });
  `);
  assert.equal(child.status, 0, child.stderr);
  assert.deepEqual(JSON.parse(child.stdout), { count: 10000, wrong: 0 });
});

test('a compile whose Promise is dropped, then collected, leaves the process well', () => {
  const child = run(`
    for (let i = 0; i < 1000; i++) compile({ value: '# Dropped ' + i + '\\n\\n' + 'text '.repeat(i), filepath: 'd.mdx', development: false, root: '' });
    global.gc();
    setTimeout(() => {
      global.gc();
      compile({ value: '# Kept', filepath: 'k.md', development: false, root: '' }).then((r) => process.stdout.write(r.title));
    }, 50);
  `, { args: ['--expose-gc'] });
  assert.equal(child.status, 0, child.stderr);
  assert.equal(child.stdout, 'Kept');
});

test('long results outlive their result objects and the compilations after them', () => {
  // A long text is a view of memory the result owns (the compilation's own
  // pages, or an ASCII text as printed): what is kept of a result must read
  // the same after the rest is collected and later compilations reuse memory.
  const child = run(`
    const page = (wide) => ({ value: '# T ' + wide + '\\n\\n' + ('w'.repeat(700) + wide + '\\n\\n').repeat(3000), filepath: 'p.md', development: false, root: '' });
    const kept = [];
    (async () => {
      for (const wide of ['~', '\u20ac', '\ud83d\ude00']) {
        const sync = compileSync(page(wide));
        const async = await compile(page(wide));
        kept.push({ wide, code: sync.code, html: async.html, length: sync.code.length + async.html.length });
      }
      for (let i = 0; i < 4; i++) {
        global.gc();
        compileSync(page('x' + i));
        await compile(page('\u00e9' + i));
      }
      global.gc();
      const wrong = kept.filter((k) => k.code !== compileSync(page(k.wide)).code || k.html.length + k.code.length !== k.length ||
        !k.html.includes('<p>' + 'w'.repeat(700) + k.wide + '</p>'));
      process.stdout.write(JSON.stringify({ kept: kept.length, wrong: wrong.map((k) => k.wide) }));
    })();
  `, { args: ['--expose-gc'] });
  assert.equal(child.status, 0, child.stderr);
  assert.deepEqual(JSON.parse(child.stdout), { kept: 3, wrong: [] });
});

test('a dropped Promise that rejects is an ordinary unhandled rejection', () => {
  // Invalid frontmatter rejects; nobody listens, so Node.js reports it and
  // exits with 1, as for any other Promise.
  const child = run(`compile({ value: '---\\na: [\\n---\\n', filepath: 'bad.md', development: false, root: '' });`);
  assert.equal(child.status, 1);
  assert.match(child.stderr, /Failed to parse yaml/);
});

test('getters that throw or change what they return give a clean error or a result of what was read', () => {
  const child = run(`
    const outcomes = [];
    const attempt = (name, fn) => {
      try {
        const r = fn();
        outcomes.push([name, 'result', r.title]);
      } catch (e) {
        outcomes.push(e instanceof Error ? [name, 'error', e.code] : [name, 'thrown', String(e)]);
      }
    };
    // Each field is read once: a getter that changes its answer is taken at its first.
    let reads = 0;
    const changing = { get value() { return ++reads === 1 ? '# First' : 42; }, filepath: 'a.md', development: false, root: '' };
    attempt('changing value', () => compileSync(changing));
    attempt('changing value, again', () => compileSync(changing));
    // A getter that changes the other fields while the options are read.
    const meddling = { filepath: 'a.md', development: false, root: '',
      get value() { this.filepath = 7; delete this.root; return '# M'; } };
    attempt('a getter that breaks later fields', () => compileSync(meddling));
    // A getter that runs a compilation of its own while the options are read.
    const nested = { get value() { return '# ' + compileSync({ value: '# Inner', filepath: 'i.md', development: false, root: '' }).title; },
      filepath: 'a.md', development: false, root: '' };
    attempt('a getter that compiles', () => compileSync(nested));
    // A getter that collects garbage, and one that throws something not an Error.
    const collecting = { get value() { global.gc(); return '# G'; }, filepath: 'a.md', development: false, root: '' };
    attempt('a getter that collects garbage', () => compileSync(collecting));
    const throwing = { get root() { throw 'a string'; }, value: '', filepath: 'a.md', development: false };
    attempt('a getter that throws a string', () => compileSync(throwing));
    attempt('compile, with a getter that throws', () => compile(throwing));
    // A Proxy whose answers differ each time.
    let n = 0;
    const proxy = new Proxy({}, { get: (_, key) => (key === 'development' ? n++ % 2 === 0 : String(key) + n++) });
    attempt('a proxy', () => compileSync(proxy));
    process.stdout.write(JSON.stringify(outcomes));
  `, { args: ['--expose-gc'] });
  assert.equal(child.status, 0, child.stderr);
  assert.deepEqual(JSON.parse(child.stdout), [
    ['changing value', 'result', 'First'],
    ['changing value, again', 'error', 'StringExpected'],
    ['a getter that breaks later fields', 'error', 'StringExpected'],
    ['a getter that compiles', 'result', 'Inner'],
    ['a getter that collects garbage', 'result', 'G'],
    ['a getter that throws a string', 'thrown', 'a string'],
    ['compile, with a getter that throws', 'thrown', 'a string'],
    ['a proxy', 'result', ''],
  ]);
});

test('a 100 MB document compiles, or fails with a clean error when it needs too much memory', () => {
  const child = run(`
    const outcome = (fn) => {
      try {
        const r = fn();
        return ['result', r.code.length > 100e6];
      } catch (e) {
        return ['error', e.code, e.message];
      }
    };
    const prose = 'word '.repeat(20_000_000);  // one paragraph: little memory per byte
    const blocks = 'A paragraph with *emphasis* and a [link](./x.md).\\n\\n'.repeat(2_000_000);  // many small blocks
    // Inline constructs on one line, the most memory per byte: far past the bound.
    const dense = 'word *em* \`code\` [l](./x.md) '.repeat(3_500_000);
    const out = [outcome(() => compileSync({ value: prose, filepath: 'big.md', development: false, root: '' })),
      outcome(() => compileSync({ value: blocks, filepath: 'big.md', development: false, root: '' })),
      outcome(() => compileSync({ value: dense, filepath: 'big.md', development: false, root: '' }))];
    compile({ value: dense, filepath: 'big.mdx', development: false, root: '' }).then(
      () => out.push(['result']), (e) => out.push(['error', e.code, e.message])).then(() => process.stdout.write(JSON.stringify(out)));
  `, { timeout: 300_000 });
  assert.equal(child.status, 0, child.stderr.slice(0, 1000));
  const memory = ['error', 'GenericFailure', 'Out of memory: the document needs more memory to compile than a compilation may use (2 GiB)'];
  const [prose, blocks, ...dense] = JSON.parse(child.stdout);
  assert.deepEqual(prose, ['result', true]);
  // Near the bound, as smaller records move it: either is right.
  assert.ok([JSON.stringify(['result', true]), JSON.stringify(memory)].includes(JSON.stringify(blocks)), String(blocks));
  assert.deepEqual(dense, [memory, memory]);
});

// 64 documents of about 15 ms each: the pool is still busy with them, and most
// wait in its queue, when the process exits. The child says how many had
// settled by then.
test('a process that exits with compilations in flight ends normally', () => {
  for (const exit of ['stop()', 'setImmediate(stop)', 'setTimeout(stop, 5)']) {
    const child = run(`
      const big = '- item *a* [b](c)\\n'.repeat(2000);
      let settled = 0;
      for (let i = 0; i < 64; i++) compile({ value: big, filepath: 'f' + i + '.mdx', development: true, root: '' }).then(() => settled++);
      const stop = () => {
        process.stdout.write(String(settled));
        process.exit(0);
      };
      ${exit};
    `);
    assert.equal(child.status, 0, `${exit}: ${child.stderr}`);
    assert.match(child.stdout, /^\d+$/, exit);
    assert.ok(Number(child.stdout) < 64, `${exit}: every compilation had settled before the exit`);
  }
});

// Long results are strings over the module's own memory, which V8 releases
// when a worker's isolate goes, after Node.js has let go of the module (when
// only workers loaded it, as here: the main thread does not).
test('workers that end holding long results, or are terminated holding them, leave the process well', () => {
  const script = `
    const { Worker } = require('node:worker_threads');
    const source = 'const { compile, compileSync } = require(' + JSON.stringify(${JSON.stringify(repoRoot)}) + ');' +
      'const big = "Text *a* \\\\u201cb\\\\u201d [c](d)\\\\n\\\\n".repeat(5000);' +
      'globalThis.kept = [compileSync({ value: big, filepath: "w.md", development: false, root: "" })];' +
      'compile({ value: big, filepath: "w.md", development: false, root: "" }).then((r) => { kept.push(r);' +
      '  require("node:worker_threads").parentPort.postMessage(r.code.length > 100000 ? "long" : "short"); });';
    const said = [];
    let ended = 0;
    for (let i = 0; i < 4; i++) {
      const worker = new Worker(source, { eval: true });
      worker.on('message', (m) => {
        said.push(m);
        if (i % 2) worker.terminate();  // the others end on their own
      });
      worker.on('exit', () => {
        if (++ended === 4) process.stdout.write(said.join(','));
      });
    }
  `;
  const child = spawnSync(process.execPath, ['-e', script], { encoding: 'utf8', timeout: 180_000 });
  assert.equal(child.signal, null, child.stderr);
  assert.equal(child.status, 0, child.stderr);
  assert.equal(child.stdout, 'long,long,long,long');
});

test('a worker that is terminated with compilations in flight leaves the process well', () => {
  const child = run(`
    const { Worker } = require('node:worker_threads');
    const source = 'const { compile } = require(' + JSON.stringify(${JSON.stringify(repoRoot)}) + ');' +
      'const big = "- item *a* [b](c)\\\\n".repeat(2000);' +
      'for (let i = 0; i < 64; i++) compile({ value: big, filepath: "w.mdx", development: false, root: "" });' +
      'require("node:worker_threads").parentPort.postMessage("started");';
    let ended = 0;
    for (let i = 0; i < 4; i++) {
      const worker = new Worker(source, { eval: true });
      worker.on('message', () => worker.terminate());
      worker.on('exit', () => {
        if (++ended === 4) compile({ value: '# After', filepath: 'a.md', development: false, root: '' }).then((r) => process.stdout.write(r.title));
      });
    }
  `);
  assert.equal(child.status, 0, child.stderr);
  assert.equal(child.stdout, 'After');
});

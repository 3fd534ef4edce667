import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import test from 'node:test';

import { repoRoot, vellum } from './support/module.mjs';

const { compile, compileSync } = vellum;
const { compileReport, compileReportSync } = createRequire(import.meta.url)('vellum-mdx/tooling');
const valid = { value: '# Hello', filepath: 'docs/index.md', development: false, root: 'docs' };
const RESULT_KEYS = ['code', 'links', 'html', 'title', 'toc', 'languages', 'frontmatter'];

function thrown(fn) {
  try {
    fn();
  } catch (error) {
    return error;
  }
  assert.fail('expected the call to throw');
}

test('the package exports exactly compile and compileSync', () => {
  assert.deepEqual(Object.keys(vellum).sort(), ['compile', 'compileSync']);
  assert.equal(typeof compile, 'function');
  assert.equal(typeof compileSync, 'function');
  assert.equal(compile.name, 'compile');
  assert.equal(compileSync.name, 'compileSync');
});

test('reading the options: codes and messages', async (t) => {
  const cases = [
    { name: 'value missing', options: { filepath: 'a.md', development: false, root: '' }, code: 'InvalidArg', message: 'Missing field `value`' },
    { name: 'value undefined', options: { ...valid, value: undefined }, code: 'InvalidArg', message: 'Missing field `value`' },
    { name: 'filepath missing', options: { value: '', development: false, root: '' }, code: 'InvalidArg', message: 'Missing field `filepath`' },
    { name: 'development missing', options: { value: '', filepath: 'a.md', root: '' }, code: 'InvalidArg', message: 'Missing field `development`' },
    { name: 'root missing (read last)', options: { value: '', filepath: 'a.md', development: false }, code: 'InvalidArg', message: 'Missing field `root`' },
    { name: 'value and root missing: value is named', options: { filepath: 'a.md', development: false }, code: 'InvalidArg', message: 'Missing field `value`' },
    { name: 'value a number', options: { ...valid, value: 1 }, code: 'StringExpected', suffix: ' on CompileOptions.value', mentions: 'number' },
    { name: 'filepath null', options: { ...valid, filepath: null }, code: 'StringExpected', suffix: ' on CompileOptions.filepath', mentions: 'null' },
    { name: 'root an object', options: { ...valid, root: {} }, code: 'StringExpected', suffix: ' on CompileOptions.root', mentions: 'object' },
    // A long value's copy is memory of the compilation's, made before the
    // fields after it fail.
    { name: 'a long value, then filepath null', options: { ...valid, value: '# é\n'.repeat(200_000), filepath: null }, code: 'StringExpected', suffix: ' on CompileOptions.filepath', mentions: 'null' },
    { name: 'development the number 1', options: { ...valid, development: 1 }, code: 'BooleanExpected', suffix: ' on CompileOptions.development', mentions: 'number' },
    { name: 'development a string', options: { ...valid, development: 'true' }, code: 'BooleanExpected', suffix: ' on CompileOptions.development', mentions: 'string' },
    { name: 'a primitive argument reads as its wrapper', options: 42, code: 'InvalidArg', message: 'Missing field `value`' },
    { name: 'a string argument reads as its wrapper', options: 'text', code: 'InvalidArg', message: 'Missing field `value`' },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      // The tooling entry reads its options the same way.
      for (const fn of [compileSync, compile, compileReportSync, compileReport]) {
        // compile throws synchronously too: no Promise is created.
        const error = thrown(() => fn(c.options));
        assert.ok(error instanceof Error);
        assert.equal(error.code, c.code);
        if (c.message !== undefined) assert.equal(error.message, c.message);
        if (c.suffix !== undefined) {
          assert.ok(error.message.endsWith(c.suffix), error.message);
          assert.ok(error.message.length > c.suffix.length, 'the binding describes the mismatch before the suffix');
          assert.ok(error.message.includes(c.mentions), error.message);
        }
      }
    });
  }
});

test('no argument, undefined and null throw before any compilation', () => {
  for (const fn of [compileSync, compile, compileReportSync, compileReport]) {
    for (const args of [[], [undefined], [null]]) {
      const error = thrown(() => fn(...args));
      assert.ok(error instanceof Error, String(error));
    }
  }
});

test('fields are read in order and stop at the first error', () => {
  const read = [];
  const options = {};
  for (const [key, value] of Object.entries({ value: 1, filepath: 'a.md', development: false, root: 2 })) {
    Object.defineProperty(options, key, { get() { read.push(key); return value; } });
  }
  const error = thrown(() => compileSync(options));
  assert.equal(error.code, 'StringExpected');
  assert.deepEqual(read, ['value']);

  const read2 = [];
  const options2 = {};
  for (const [key, value] of Object.entries({ value: '', filepath: 'a.md', development: false, root: '' })) {
    Object.defineProperty(options2, key, { get() { read2.push(key); return value; } });
  }
  compileSync(options2);
  assert.deepEqual(read2, ['value', 'filepath', 'development', 'root']);
});

test('any JavaScript value as argument gives a clean exception or a result', () => {
  const throwing = { get value() { throw new RangeError('from a getter'); } };
  const values = [
    undefined, null, 0, 1.5, NaN, '', 'x', true, false, Symbol('s'), 10n, [], [1, 2], {}, () => {}, new Map(),
    new Proxy({}, { get() { throw new TypeError('trap'); } }), throwing, Object.create(null),
    { value: Symbol('v'), filepath: 'a', development: false, root: '' },
    { value: 'x', filepath: 'a', development: false, root: 10n },
  ];
  values.forEach((value, i) => {
    for (const fn of [compileSync, compile]) {
      let error;
      try {
        fn(value);
      } catch (e) {
        error = e;
      }
      // (String(value) could itself throw for the proxy, so cases are named by index.)
      assert.ok(error !== undefined, `value #${i} must be refused`);
      assert.ok(error instanceof Error, `a real Error for value #${i}`);
    }
  });
  assert.equal(thrown(() => compileSync(throwing)).message, 'from a getter');
});

test('the result object has its seven properties in order', () => {
  const result = compileSync(valid);
  assert.deepEqual(Object.keys(result), RESULT_KEYS);
  assert.equal(typeof result.code, 'string');
  assert.ok(Array.isArray(result.links));
  assert.equal(typeof result.html, 'string');
  assert.equal(typeof result.title, 'string');
  assert.ok(Array.isArray(result.toc));
  assert.ok(Array.isArray(result.languages));
  assert.equal(typeof result.frontmatter, 'string');
  JSON.parse(result.frontmatter);
});

test('an empty document yields empty values, never undefined', () => {
  for (const filepath of ['a.md', 'a.mdx']) {
    const result = compileSync({ value: '', filepath, development: false, root: '' });
    assert.deepEqual(result.links, []);
    assert.deepEqual(result.toc, []);
    assert.deepEqual(result.languages, []);
    assert.equal(result.title, '');
    assert.equal(result.frontmatter, '{}');
  }
});

test('compile resolves to what compileSync returns', async () => {
  const docs = [
    valid,
    { value: '# A\n\n## B\n\n```js\nx\n```\n', filepath: 'a.mdx', development: true, root: '' },
    { value: 'plain *text*', filepath: 'notes.txt', development: false, root: '/' },
  ];
  for (const options of docs) {
    const promise = compile(options);
    assert.ok(promise instanceof Promise);
    const asynchronous = await promise;
    const synchronous = compileSync(options);
    assert.deepEqual(Object.keys(asynchronous), RESULT_KEYS);
    assert.deepEqual({ ...asynchronous, languages: [...asynchronous.languages].sort() }, { ...synchronous, languages: [...synchronous.languages].sort() });
  }
});

test('200 concurrent compile calls each resolve with the result of their own options', async () => {
  const options = Array.from({ length: 200 }, (_, i) => ({
    value: `# Page ${i}\n\n## Section ${i}\n\n${'word '.repeat(i * 20)}\n`,
    filepath: i % 2 ? `page-${i}.mdx` : `page-${i}.md`,
    development: i % 3 === 0,
    root: '',
  }));
  const results = await Promise.all(options.map((o) => compile(o)));
  results.forEach((result, i) => {
    assert.deepEqual(result, compileSync(options[i]), `result ${i}`);
  });
});

test('strings with NUL characters are read and written whole', () => {
  // The NUL passes through every pass that carries text: nothing is cut short
  // at it, in either direction across the binding.
  const doc = compileSync({ value: '# A\0B\n\nx\0y\n\n## After\n', filepath: 'nul.md', development: false, root: '' });
  assert.equal(doc.title, 'A\0B');
  assert.ok(doc.html.includes('<p>x\0y</p>'), doc.html);
  assert.ok(doc.code.includes('{"x\\0y"}'), 'in code the NUL is a string escape');
  assert.deepEqual(doc.toc.map((t) => t.text), ['After']);
  const filepath = 'docs/a\0b.mdx';
  const result = compileSync({ value: '<Missing />\n', filepath, development: true, root: 'docs' });
  assert.ok(result.code.includes('`docs/a\\0b.mdx`'), 'the path reaches the code whole');
});

test('text of every width crosses the binding unchanged, both ways', async () => {
  // Results go out as one-byte strings when every character fits, as UTF-16
  // otherwise; the document comes in as UTF-16. Each text sits after a long
  // ASCII run, so the bulk paths of the conversions run first.
  const run = 'An ASCII run longer than the sixteen characters of a block: ';
  const cases = [
    ['ASCII', 'plain', 'plain'],
    ['Latin-1', 'café ÿ', 'café ÿ'],
    ['Latin-1, then a wider character', 'café “quoted” €', 'café “quoted” €'],
    ['astral', 'smile 😀 ok', 'smile 😀 ok'],
    ['a lone surrogate becomes U+FFFD', 'half \ud83d here', 'half \ufffd here'],
  ];
  for (const [name, text, expected] of cases) {
    const options = { value: `# ${run}${text}\n\n## ${text}\n\n${run}${text}\n`, filepath: 'text.md', development: false, root: '' };
    for (const doc of [compileSync(options), await compile(options)]) {
      assert.equal(doc.title, run + expected, name);
      assert.equal(doc.toc[0].text, expected, name);
      assert.ok(doc.html.includes(`<p>${run}${expected}</p>`), `${name}: ${doc.html}`);
      assert.ok(doc.code.includes(`{"${run}${expected}"}`), `${name}: ${doc.code}`);
    }
  }
});

test('long texts come out whole from both entry points, at every length and width', async () => {
  // Past some length a result's text is handed to JavaScript in place (an
  // external string) instead of copied, from a shorter length on for compile
  // than for compileSync: both ways must give the same strings. The lengths
  // step across a wide range, one-byte and two-byte, in the code, the HTML and
  // the links around them.
  // An ASCII text long enough is handed over as it lies; a two-byte result
  // past a megabyte is written into the memory the compilation used.
  const widths = [['ASCII', '~'], ['one-byte', 'é'], ['two-byte', '€'], ['astral', '😀']];
  const lengths = [1000, 3000, 4095, 4096, 4097, 6000, 12000, 16383, 16385, 40000, 65535, 65537, 100000, 600000];
  for (const [width, wide] of widths) {
    for (const length of lengths) {
      const body = `${'w'.repeat(length)}${wide}`;
      const options = { value: `# T ${wide}\n\n${body}\n\n[a](./${wide}.md)\n`, filepath: 'long.md', development: false, root: '' };
      const synchronous = compileSync(options);
      assert.ok(synchronous.html.includes(`<p>${body}</p>`), `${width} ${length}`);
      assert.ok(synchronous.code.includes(body), `${width} ${length}`);
      assert.deepEqual(await compile(options), synchronous, `${width} ${length}`);
    }
  }
});

test("a long ASCII page's code and HTML, printed into the compilation's own pages, match the report's", async () => {
  // Past a megabyte of expected text, compileSync and compile print the code
  // and the HTML into pages the compilation has already written, growing
  // them as the text does; the report prints them into strings. A page of
  // headings prints to many times its length (past the room first made), a
  // dense line to about five times, and a page with a character outside
  // ASCII takes the strings' way.
  const documents = [
    ['headings', '## Same\n\n'.repeat(40_000)],
    ['dense line', 'word *em* `code` [l](./x.md) '.repeat(12_000)],
    ['one wide character at the end', `${'para [l](./a.md)\n\n'.repeat(20_000)}\u00e9\n`],
  ];
  for (const [name, value] of documents) {
    const options = { value, filepath: '/d/long.md', development: false, root: '/d' };
    const expected = compileReportSync(options).result;
    assert.ok(expected.code.length > 1_000_000, name);
    assert.deepEqual(compileSync(options), expected, name);
    assert.deepEqual(await compile(options), expected, name);
  }
});

test('a document with an MDX syntax error still returns a result; only standard error shows the problem', () => {
  const script = `
    const { compileSync } = require(${JSON.stringify(repoRoot)});
    const r = compileSync({ value: '<div', filepath: 'broken.mdx', development: false, root: '' });
    process.stdout.write(JSON.stringify(Object.keys(r)));
  `;
  const child = spawnSync(process.execPath, ['-e', script], { encoding: 'utf8', env: process.env });
  assert.equal(child.status, 0, child.stderr);
  assert.deepEqual(JSON.parse(child.stdout), RESULT_KEYS);
  assert.match(child.stderr, /^File: broken\.mdx\nError: \d+:\d+: .+\n$/);
});

// A document of n headings (depths 2, 3, 4 in turn), n links and n code
// languages, each list's texts numbered; every fifth heading and language
// two-byte, every seventh heading holding a NUL. Each heading's anchor is a
// link too, ahead of the document's own.
const headingText = (i) => `w${i}${i % 5 === 4 ? '€' : ''}${i % 7 === 6 ? '\0x' : ''}`;
const languageName = (i) => `lang${i}${i % 5 === 4 ? '€' : ''}`;

function listsDocument(headings, links, languages) {
  const parts = [];
  for (let i = 0; i < headings; ++i) parts.push(`${'#'.repeat(2 + (i % 3))} ${headingText(i)}`);
  for (let i = 0; i < links; ++i) parts.push(`[l](./w${i}.md)`);
  for (let i = 0; i < languages; ++i) parts.push(`\`\`\`${languageName(i)}\nx\n\`\`\``);
  return { value: parts.join('\n\n') + '\n', filepath: 'lists.md', development: false, root: '' };
}

function checkLists(result, headings, links, languages, label) {
  assert.deepEqual(Object.keys(result), RESULT_KEYS, label);
  assert.equal(result.toc.length, headings, label);
  assert.equal(result.links.length, headings + links, label);
  assert.equal(result.languages.length, languages, label);
  result.toc.forEach((item, i) => {
    assert.deepEqual(Object.keys(item), ['text', 'id', 'depth'], `${label} toc ${i}`);
    assert.equal(item.text, headingText(i), `${label} toc ${i}`);
    assert.equal(item.id, headingText(i).replace(/[^a-z0-9]/g, ''), `${label} toc ${i}`);
    assert.equal(item.depth, 2 + (i % 3), `${label} toc ${i}`);
    assert.equal(result.links[i], `#${item.id}`, `${label} link ${i}`);
  });
  for (let i = 0; i < links; ++i) assert.equal(result.links[headings + i], `/w${i}`, `${label} link ${headings + i}`);
  assert.deepEqual([...result.languages].sort(), Array.from({ length: languages }, (_, i) => languageName(i)).sort(), label);
}

test('lists of every length come out whole, in order, across the batches the binding writes them in', async () => {
  // The values go to the object's builder in batches of a few hundred: every
  // length from 0 past several batches, each list alone and all three
  // together, so that a batch ends at every place in each list and between
  // the properties.
  for (let n = 0; n <= 700; ++n) {
    for (const [headings, links, languages] of [[n, 0, 0], [0, n, 0], [n, n, n % 40]]) {
      const label = `${headings} headings, ${links} links, ${languages} languages`;
      checkLists(compileSync(listsDocument(headings, links, languages)), headings, links, languages, label);
    }
  }
  for (const n of [0, 1, 169, 170, 171, 507, 508, 509, 1017, 5000]) {
    const options = listsDocument(n, n, n % 40);
    const asynchronous = await compile(options);
    checkLists(asynchronous, n, n, n % 40, `compile, ${n} of each`);
    const synchronous = compileSync(options);
    assert.deepEqual({ ...asynchronous, languages: [...asynchronous.languages].sort() }, { ...synchronous, languages: [...synchronous.languages].sort() });
  }
});

test('the result and its items are plain objects of their own, with ordinary properties', () => {
  const options = listsDocument(3, 2, 1);
  const [first, second] = [compileSync(options), compileSync(options)];
  const ordinary = (value) => ({ value, writable: true, enumerable: true, configurable: true });
  for (const result of [first, second]) {
    assert.equal(Object.getPrototypeOf(result), Object.prototype);
    assert.deepEqual(Object.getOwnPropertyDescriptors(result), Object.fromEntries(RESULT_KEYS.map((k) => [k, ordinary(result[k])])));
    for (const list of [result.links, result.toc, result.languages]) {
      assert.equal(Object.getPrototypeOf(list), Array.prototype);
      assert.deepEqual(Object.getOwnPropertyNames(list), [...list.keys()].map(String).concat('length'));
      list.forEach((value, i) => assert.deepEqual(Object.getOwnPropertyDescriptor(list, i), ordinary(value)));
    }
    for (const item of result.toc) {
      assert.equal(Object.getPrototypeOf(item), Object.prototype);
      assert.deepEqual(Object.getOwnPropertyDescriptors(item), {
        text: ordinary(item.text),
        id: ordinary(item.id),
        depth: ordinary(item.depth),
      });
    }
  }
  assert.notEqual(first.toc, second.toc);
  assert.notEqual(first.toc[0], second.toc[0]);
  assert.notEqual(first.links, second.links);
});

test('patched built-ins change nothing in a result; setters on the prototypes see ordinary assignments', () => {
  // The result is written with plain assignments, as a property set through
  // Node-API is: a setter that user code put on Object.prototype or
  // Array.prototype for a result's key runs instead, as it would for any
  // assignment; built-in methods and globals are never used, so patching them
  // changes nothing. (The script itself iterates nothing once it has patched.)
  const script = `
    const { compileSync, compile } = require(${JSON.stringify(repoRoot)});
    const { compileReportSync } = require(${JSON.stringify(`${repoRoot}/tooling.js`)});
    const options = ${JSON.stringify(listsDocument(600, 600, 3))};
    const expected = JSON.stringify(compileSync(options));
    const expectedReport = JSON.stringify(compileReportSync(options));
    const saved = {
      push: Array.prototype.push, slice: Array.prototype.slice, iterator: Array.prototype[Symbol.iterator],
      call: Function.prototype.call, apply: Function.prototype.apply, define: Object.defineProperty,
      Object, Array,
    };
    const names = ['length', 'list', 'item', 'values', 'value', 'next', 'phase', 'index', 'i', 'at', 'finish', 'places'];
    const boom = () => { throw new Error('a built-in was called'); };
    Array.prototype.push = Array.prototype.slice = Array.prototype[Symbol.iterator] = boom;
    Function.prototype.call = Function.prototype.apply = boom;
    for (let i = 0; i < names.length; ++i) saved.define(saved.Object.prototype, names[i], { __proto__: null, configurable: true, set: boom });
    globalThis.Object = globalThis.Array = undefined;
    const patched = compileSync(options);
    const patchedReport = compileReportSync(options);
    let log = '';
    saved.define(saved.Object.prototype, 'depth', { __proto__: null, configurable: true, set(v) { log += 'depth=' + v + ';'; } });
    saved.define(saved.Array.prototype, '1', { __proto__: null, configurable: true, set(v) { log += '[1]=' + typeof v + ';'; } });
    const intercepted = compileSync(options);
    compile(options).then((asynchronous) => {
      globalThis.Object = saved.Object; globalThis.Array = saved.Array;
      Array.prototype.push = saved.push; Array.prototype.slice = saved.slice;
      Array.prototype[Symbol.iterator] = saved.iterator;
      Function.prototype.call = saved.call; Function.prototype.apply = saved.apply;
      for (const name of names.concat('depth')) delete Object.prototype[name];
      delete Array.prototype[1];
      process.stdout.write(JSON.stringify({
        same: JSON.stringify(patched) === expected,
        sameReport: JSON.stringify(patchedReport) === expectedReport,
        log,
        depthOwn: Object.hasOwn(intercepted.toc[0], 'depth'),
        keys: Object.keys(intercepted.toc[0]),
        links: [intercepted.links.length, 1 in intercepted.links, 2 in intercepted.links],
        asyncKeys: Object.keys(asynchronous.toc[5]),
      }));
    });
  `;
  const child = spawnSync(process.execPath, ['-e', script], { encoding: 'utf8', env: process.env });
  assert.equal(child.status, 0, child.stderr);
  const seen = JSON.parse(child.stdout);
  assert.equal(seen.same, true, 'patched built-ins must not change a result');
  assert.equal(seen.sameReport, true, 'patched built-ins must not change a report');
  // Each call: links[1], then each item's depth (toc[1] set after the second
  // item's), then languages[1]; compileSync's, then compile's.
  const depths = Array.from({ length: 600 }, (_, i) => `depth=${2 + (i % 3)};${i === 1 ? '[1]=object;' : ''}`).join('');
  const oneCall = `[1]=string;${depths}[1]=string;`;
  assert.equal(seen.log, oneCall + oneCall);
  assert.deepEqual(seen.keys, ['text', 'id']);
  assert.equal(seen.depthOwn, false);
  assert.deepEqual(seen.links, [1200, false, true]);
  assert.deepEqual(seen.asyncKeys, ['text', 'id']);
});

test('an exception thrown by a setter on a prototype reaches the caller as it was thrown', async () => {
  const script = `
    const { compileSync, compile } = require(${JSON.stringify(repoRoot)});
    const options = ${JSON.stringify(listsDocument(400, 2, 1))};
    const thrown = new Error('from a setter');
    let calls = 0;
    Object.defineProperty(Object.prototype, 'id', { configurable: true, set() { if (++calls === 300) throw thrown; } });
    const seen = [];
    try { compileSync(options); seen.push('returned'); } catch (error) { seen.push(error === thrown, calls); }
    calls = 0;
    compile(options).then(() => seen.push('resolved'), (error) => seen.push(error === thrown, calls))
      .then(() => process.stdout.write(JSON.stringify(seen)));
  `;
  const child = spawnSync(process.execPath, ['-e', script], { encoding: 'utf8', env: process.env });
  assert.equal(child.status, 0, child.stderr);
  assert.deepEqual(JSON.parse(child.stdout), [true, 300, true, 300]);
});

test("a report's lists come out whole and in order across the batches they are written in, from both entry points", async () => {
  // The link entries go to their builder two values each, the id lists one
  // each: lengths about the batch boundaries of both, and a long one.
  for (const n of [0, 1, 2, 127, 128, 254, 255, 256, 509, 510, 511, 1021, 1022, 3000]) {
    const options = listsDocument(n, n, n % 7);
    const sorted = (r) => ({ ...r, languages: [...r.languages].sort() });
    const expected = sorted(compileSync(options));
    const bytesBefore = (text) => Buffer.byteLength(options.value.slice(0, options.value.indexOf(text)));
    for (const report of [compileReportSync(options), await compileReport(options)]) {
      const label = `${n} of each`;
      assert.deepEqual(sorted(report.result), expected, label);
      const ids = expected.toc.map((item) => item.id);
      assert.deepEqual(report.headingIds, ids, label);
      assert.deepEqual(report.ids, ids, label);
      assert.equal(report.links.length, 2 * n, label);
      report.links.forEach((entry, i) => {
        assert.deepEqual(Object.keys(entry), ['url', 'start', 'end', 'written'], `${label} entry ${i}`);
        assert.equal(entry.url, expected.links[i], `${label} entry ${i}`);
        if (i < n) {
          assert.deepEqual(entry, { url: `#${ids[i]}`, start: null, end: null, written: `#${ids[i]}` }, `${label} entry ${i}`);
          return;
        }
        const text = `[l](./w${i - n}.md)`;
        const line = 2 * i + 1;
        const offset = bytesBefore(text);
        assert.deepEqual(entry, {
          url: `/w${i - n}`,
          start: { line, column: 1, offset },
          end: { line, column: 1 + text.length, offset: offset + text.length },
          written: `./w${i - n}.md`,
        }, `${label} entry ${i}`);
        assert.deepEqual(Object.keys(entry.start), ['line', 'column', 'offset'], `${label} entry ${i}`);
      });
    }
  }
});

test('runs of equal texts come out right, across batches and beside texts of their length', () => {
  // A run of one text crosses the batches the binding writes in, and is
  // broken by texts of its length that differ in one character or in their
  // form (two-byte, a NUL); each text's expected value is its own document's.
  // A NUL ends no link: the links have an "x" there.
  const linked = (text) => text.replace('\0', 'x');
  const runs = [['Same', 600], ['Samf', 1], ['Same', 2], ['Sam€', 400], ['Sa€m', 1], ['Sam€', 1], ['S\0me', 2], ['Same', 1]];
  const texts = runs.flatMap(([text, count]) => Array(count).fill(text));
  const alone = (value) => compileSync({ value, filepath: 'runs.md', development: false, root: '' });
  const expected = new Map(runs.map(([text]) => [text, { toc: alone(`## ${text}`).toc[0].text, link: alone(`[l](./${linked(text)}.md)`).links[0] }]));
  const value = texts.map((t) => `## ${t}`).concat(texts.map((t) => `[l](./${linked(t)}.md)`)).join('\n\n');
  const result = alone(value);
  assert.equal(result.toc.length, texts.length);
  assert.equal(result.links.length, 2 * texts.length);
  texts.forEach((text, i) => {
    assert.equal(result.toc[i].text, expected.get(text).toc, `toc ${i}`);
    assert.equal(result.links[texts.length + i], expected.get(text).link, `link ${texts.length + i}`);
  });
});

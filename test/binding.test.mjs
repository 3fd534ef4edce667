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

// The tooling entry: the same compilation as the main module, with problems as
// records with places, link places, heading ids, element ids and exported names.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import test from 'node:test';

import { markdownFiles } from './support/corpus.mjs';
import { corpusDir, repoRoot } from './support/module.mjs';

const require = createRequire(import.meta.url);
// Through the package's own exports map, as the command line and the plugins load it.
const tooling = require('vellum-mdx/tooling');
const { compileReport, compileReportSync } = tooling;

const page = '/docs/guide/page.mdx';
const options = (value, filepath = page) => ({ value, filepath, development: false, root: '/docs' });

// Runs one entry over a list of options in a child process, to see exactly
// what each call writes: a NUL on both streams ends each call's output, and
// the results come back on a pipe of their own. One { value, stdout, stderr }
// per call.
function inChild(which, list) {
  const script = `
    const { compileSync } = require(${JSON.stringify(repoRoot)});
    const { compileReportSync } = require(${JSON.stringify(`${repoRoot}/tooling.js`)});
    const list = JSON.parse(require('node:fs').readFileSync(0, 'utf8'));
    const fs = require('node:fs');
    const out = list.map((opts) => {
      let result;
      if (${JSON.stringify(which)} === 'report') result = compileReportSync(opts);
      else try { result = compileSync(opts); } catch (error) { result = { thrown: error.message, code: error.code }; }
      fs.writeSync(1, '\\0');
      fs.writeSync(2, '\\0');
      return result;
    });
    fs.writeSync(3, JSON.stringify(out));
  `;
  const child = spawnSync(process.execPath, ['-e', script], {
    input: JSON.stringify(list),
    encoding: 'utf8',
    env: process.env,
    stdio: ['pipe', 'pipe', 'pipe', 'pipe'],
    maxBuffer: 1 << 28,
  });
  assert.equal(child.status, 0, child.stderr);
  const [stdout, stderr] = [child.stdout, child.stderr].map((text) => text.split('\0'));
  // Nothing after the last call's end.
  assert.deepEqual([stdout.length, stderr.length, stdout.at(-1), stderr.at(-1)], [list.length + 1, list.length + 1, '', '']);
  return JSON.parse(child.output[3]).map((value, i) => ({ value, stdout: stdout[i], stderr: stderr[i] }));
}

const at = (point) => (point ? `${point.line}:${point.column}` : null);

test('the entry exports exactly compileReport and compileReportSync', () => {
  assert.deepEqual(Object.keys(tooling).sort(), ['compileReport', 'compileReportSync']);
  assert.equal(compileReport.name, 'compileReport');
  assert.equal(compileReportSync.name, 'compileReportSync');
});

test('each kind of problem is a record with its place, the one the main module prints, and nothing is written', () => {
  const cases = [
    {
      what: 'unclosed JSX tag',
      value: '# Title\n\n<Card>\n\ntext\n',
      problems: [['error', 'parse', /^Expected a closing tag for `Card` \(3:1\)/, '6:1']],
    },
    {
      what: 'invalid expression',
      value: 'Sum {1 2}\n',
      problems: [['error', 'expression', 'Could not parse expression with esforge: Unexpected content after expression', '1:8', '1:9']],
    },
    {
      what: 'invalid import/export block',
      value: 'export const = 1\n',
      problems: [['error', 'parse', /^Could not parse esm with esforge: /, '1:14']],
    },
    {
      what: 'two layouts',
      value: 'export default 1\n\nexport default 2\n',
      problems: [['error', 'document', 'Cannot specify multiple layouts (previous: 1:1-1:17)', '3:1']],
    },
    {
      what: 'a link and an image above the root, and a link that is not',
      value: 'See [far](../../x.md), [near](../y.md) and ![pic](../../../p)\n',
      problems: [
        ['warning', 'link', 'The link is invalid: ../../x.md because the target path is out of the root dir: /docs', '1:5', '1:22'],
        ['warning', 'link', 'The link is invalid: ../../../p because the target path is out of the root dir: /docs', '1:44', '1:62'],
      ],
      urls: ['../../x.md', '../../../p'],
    },
    {
      what: 'invalid frontmatter',
      value: '---\ntitle: [\n---\n\n# T\n',
      problems: [['error', 'frontmatter', 'Failed to parse yaml: title: [\u3002', '1:1', '3:4']],
    },
    {
      what: 'a link warning, then an invalid expression, in the order they arose',
      value: '[far](../../x.md)\n\n{a b}\n',
      problems: [
        ['warning', 'link', /^The link is invalid: \.\.\/\.\.\/x\.md /, '1:1', '1:18'],
        ['error', 'expression', /Unexpected content after expression$/, '3:4'],
      ],
    },
    { what: 'a clean page', value: '# Fine\n\n[a](./a.md)\n', problems: [] },
  ];
  const [mains, reports] = ['main', 'report'].map((which) => inChild(which, cases.map((c) => options(c.value))));
  cases.forEach((c, i) => {
    const [main, report] = [mains[i], reports[i]];
    const r = report.value;
    assert.equal(report.stdout + report.stderr, '', `${c.what}: the tooling entry writes nothing`);
    assert.equal(r.problems.length, c.problems.length, `${c.what}: ${JSON.stringify(r.problems)}`);
    c.problems.forEach(([severity, source, message, start, end], i) => {
      const p = r.problems[i];
      assert.equal(p.severity, severity, c.what);
      assert.equal(p.source, source, c.what);
      if (message instanceof RegExp) assert.match(p.message, message, c.what);
      else assert.equal(p.message, message, c.what);
      assert.equal(at(p.start), start, `${c.what}: start`);
      if (end) assert.equal(at(p.end), end, `${c.what}: end`);
      assert.ok(p.start.offset <= p.end.offset, c.what);
      if (source !== 'link') assert.equal(p.url, undefined, c.what);
    });
    if (c.urls) assert.deepEqual(r.problems.map((p) => p.url), c.urls, c.what);

    // The main module printed the same problems, placed the same way.
    const printed = [];
    for (const p of r.problems) {
      if (p.source === 'parse' || p.source === 'expression') printed.push(['stderr', `File: ${page}\nError: ${at(p.start)}: ${p.message}\n`]);
      if (p.source === 'document') printed.push(['stderr', `Failed to process file: ${page}\n`]);
      if (p.source === 'link') printed.push(['stdout', `Warning: ${p.message}\n`]);
    }
    assert.equal(main.stderr, printed.filter(([s]) => s === 'stderr').map(([, l]) => l).join(''), c.what);
    assert.equal(main.stdout, printed.filter(([s]) => s === 'stdout').map(([, l]) => l).join(''), c.what);

    // The result is exactly compile's, and null where compile throws.
    if (main.value.thrown) {
      assert.equal(r.result, null, c.what);
      assert.equal(main.value.code, 'GenericFailure');
      assert.equal(r.problems[0].message, main.value.thrown, c.what);
    } else {
      assert.deepEqual(r.result, main.value, c.what);
    }
  });
});

test('links carry the place of their element; anchors the compiler made have none', () => {
  const value = '# Intro\n\nRead [setup](./setup.md) and ![logo](https://e.com/l.png).\n\n* <https://e.com>\n\nA note[^1].\n\n[^1]: Here.\n';
  const r = compileReportSync(options(value, '/docs/guide/page.md'));
  assert.deepEqual(r.links.map((l) => l.url), r.result.links);
  const written = r.links.filter((l) => l.start).map((l) => value.slice(l.start.offset, l.end.offset));
  assert.deepEqual(written, ['[setup](./setup.md)', '<https://e.com>']);
  assert.deepEqual(r.links.find((l) => l.url === '/guide/setup').start, { line: 3, column: 6, offset: 14 });
  assert.equal(r.links.find((l) => l.url === '#intro').start, null);
  // And each says what the document wrote before normalization.
  assert.deepEqual(r.links.map((l) => l.written), ['#intro', './setup.md', 'https://e.com', '#fn-1', '#fnref-1']);
});

test('heading ids, every element id and the exported names', () => {
  const value = [
    'export const meta = {}, {a, b: [c]} = x',
    'export default function Layout() {}',
    'export {meta as "quoted"}',
    'export * as all from "./all.js"',
    'export * from "./more.js"',
    '',
    '# Title',
    '',
    '## Part {#custom}',
    '',
    '<Tabs id="tabs">',
    '',
    '### Inside',
    '',
    '</Tabs>',
    '',
    'Note[^n].',
    '',
    '[^n]: Text.',
    '',
  ].join('\n');
  const r = compileReportSync(options(value));
  assert.deepEqual(r.problems, []);
  // A heading inside a JSX component gets no id, so it is not listed.
  assert.deepEqual(r.headingIds, ['title', 'custom', 'footnote-label']);
  for (const id of [...r.headingIds, 'tabs', 'fn-n', 'fnref-n']) assert.ok(r.ids.includes(id), id);
  assert.deepEqual(r.exportedNames, ['meta', 'a', 'c', 'default', 'quoted', 'all']);
  // Markdown pages have no blocks of their own.
  assert.deepEqual(compileReportSync(options('# A\n', '/docs/a.md')).exportedNames, []);
});

test('compileReport resolves to what compileReportSync returns; invalid options throw synchronously (the full table is in binding.test.mjs)', async () => {
  const value = '---\ntitle: A\n---\n\n# A\n\n[x](../../x.md) {1 2}\n';
  const sorted = (r) => ({ ...r, result: { ...r.result, languages: [...r.result.languages].sort() } });
  assert.deepEqual(sorted(await compileReport(options(value))), sorted(compileReportSync(options(value))));
  const pending = Array.from({ length: 50 }, (_, i) => compileReport(options(`# Page ${i}\n`)));
  (await Promise.all(pending)).forEach((r, i) => assert.equal(r.result.title, `Page ${i}`));
  for (const fn of [compileReport, compileReportSync]) {
    assert.throws(() => fn({ filepath: 'a.md', development: false, root: '' }), { code: 'InvalidArg', message: 'Missing field `value`' });
    assert.throws(() => fn({ ...options(''), development: 1 }), { code: 'BooleanExpected', message: / on CompileOptions\.development$/ });
  }
});

test('on every corpus document the result is exactly what compileSync gives', (t) => {
  if (!fs.existsSync(corpusDir)) {
    t.skip('corpus not found');
    return;
  }
  const sorted = (r) => ({ ...r, languages: [...r.languages].sort() });
  const files = markdownFiles(corpusDir);
  const list = files.map((file) => ({ value: fs.readFileSync(file, 'utf8'), filepath: file, development: true, root: corpusDir }));
  const main = inChild('main', list);
  const warnings = main.flatMap((call) => call.stdout.split('\n').filter(Boolean));
  let problems = 0;
  let placed = 0;
  list.forEach((opts, i) => {
    const report = compileReportSync(opts);
    assert.deepEqual(sorted(report.result), sorted(main[i].value), files[i]);
    assert.equal(report.links.length, report.result.links.length, files[i]);
    for (const p of report.problems) {
      assert.equal(p.source, 'link', `${files[i]}: ${p.message}`);
      assert.equal(`Warning: ${p.message}`, warnings[problems++], files[i]);
    }
    placed += report.links.filter((l) => l.start).length;
  });
  assert.equal(problems, warnings.length, 'one problem per printed warning');
  t.diagnostic(`${files.length} documents; ${placed} links placed; ${problems} links above the root`);
});

// What the compile driver guarantees around failures and its inputs.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import test from 'node:test';

import { repoRoot, vellum } from './support/module.mjs';

const { compileSync } = vellum;

// Runs compileSync in a child process, to see exactly what reaches standard error.
function compileInChild(options) {
  const script = `
    const { compileSync } = require(${JSON.stringify(repoRoot)});
    const options = JSON.parse(process.argv[1]);
    process.stdout.write(JSON.stringify(compileSync(options)));
  `;
  const child = spawnSync(process.execPath, ['-e', script, JSON.stringify(options)], { encoding: 'utf8', env: process.env });
  assert.equal(child.status, 0, child.stderr);
  return { result: JSON.parse(child.stdout), stderr: child.stderr };
}

const options = (value, filepath = 'docs/guide.mdx', development = false) => ({ value, filepath, development, root: 'docs' });

test('an MDX syntax error gives one diagnostic and the result of an empty document', () => {
  const empty = compileSync(options(''));
  for (const value of ['# Title\n\n<div', 'import {\n\nText', '# T\n\n<a>\n\n</b>\n', 'export const = 1\n']) {
    const { result, stderr } = compileInChild(options(value));
    assert.match(stderr, /^File: docs\/guide\.mdx\nError: \d+:\d+: [^\n]+\n$/, value);
    assert.deepEqual(result, empty, value);
  }
});

test('the place and message of an MDX error are exact', () => {
  const { stderr } = compileInChild(options('<!-- comment -->\n'));
  assert.equal(
    stderr,
    'File: docs/guide.mdx\nError: 1:2: Unexpected character `!` (U+0021) before name, expected a character that can start a name, such as a letter, `$`, or `_` (note: to create a comment in MDX, use `{/* text */}`)\n',
  );
});

test('an invalid expression keeps every field but code, which is that of an empty document', () => {
  const value = '# Title\n\n## Part\n\nSee [the guide](./guide.md) and {1 2}.\n\n```js\nx\n```\n';
  const { result, stderr } = compileInChild(options(value));
  assert.match(stderr, /^File: docs\/guide\.mdx\nError: 5:36: Could not parse expression with esforge: Unexpected content after expression\n$/);
  assert.equal(result.title, 'Title');
  assert.deepEqual(result.toc, [{ text: 'Part', id: 'part', depth: 2 }]);
  assert.deepEqual(result.links, ['#title', '#part', '/guide']);
  assert.deepEqual(result.languages, ['js']);
  assert.ok(result.html.includes('<h2 id="part">'));
  assert.equal(result.code, compileSync(options('')).code);
});

test('development changes only code, and two calls agree', () => {
  const value = '---\ntitle: x\n---\n\n# A\n\n<Missing />\n\n[l](./x.md)\n';
  const a = compileSync(options(value, 'docs/a.mdx', false));
  const b = compileSync(options(value, 'docs/a.mdx', true));
  for (const key of ['links', 'html', 'title', 'toc', 'languages', 'frontmatter']) assert.deepEqual(a[key], b[key], key);
  assert.notEqual(a.code, b.code);
  assert.deepEqual(compileSync(options(value, 'docs/a.mdx', true)), b);
});

test('only paths ending in .mdx are MDX', () => {
  const value = '<div>{1 + 1}</div>\n\n    indented\n';
  const md = compileSync(options(value, 'docs/guide.md'));
  const upper = compileSync(options(value, 'docs/guide.MDX'));
  const mdx = compileSync(options(value, 'docs/guide.mdx'));
  assert.deepEqual(md, upper);
  assert.ok(md.html.includes('<pre><code>indented'));
  assert.ok(!mdx.html.includes('<pre>'));
  assert.ok(mdx.code.includes('1 + 1'));
  assert.ok(!md.code.includes('1 + 1'));  // raw HTML in Markdown leaves no trace
});

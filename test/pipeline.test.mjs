// What the passes that have joined the pipeline put into the result.
import assert from 'node:assert/strict';
import test from 'node:test';

import { vellum } from './support/module.mjs';
import { render } from './support/render.mjs';

const { compile, compileSync } = vellum;
const run = (value, filepath = 'docs/page.md') => compileSync({ value, filepath, development: false, root: 'docs' });

test('title and table of contents from the top-level headings', () => {
  const r = run('# Intro\n\n## Setup\n\n## Setup\n\n### Details {#more}\n\n> ## Quoted\n\n##### Deep\n\n## Deep\n\n# Final\n');
  assert.equal(r.title, 'Final');
  assert.deepEqual(r.toc, [
    { text: 'Setup', id: 'setup', depth: 2 },
    { text: 'Setup', id: 'setup-1', depth: 2 },
    { text: 'Details', id: 'more', depth: 3 },
    { text: 'Deep', id: 'deep-1', depth: 2 },
  ]);
  assert.deepEqual(Object.keys(r.toc[0]), ['text', 'id', 'depth']);
});

test('heading text keeps code and strong markers', () => {
  const r = run('## Using `npm` **now**\n');
  assert.deepEqual(r.toc, [{ text: 'Using `npm` **now**', id: 'using-npm-now', depth: 2 }]);
});

test('a custom id is the same in toc, html and code, in Markdown and in MDX (where its braces are an expression)', () => {
  for (const filepath of ['docs/page.md', 'docs/page.mdx']) {
    const r = run('## Install {#get-started}\n\n## Get Started\n\n### Setup\n', filepath);
    assert.deepEqual(r.toc, [
      { text: 'Install', id: 'get-started', depth: 2 },
      { text: 'Get Started', id: 'get-started', depth: 2 },  // a custom id does not reach the slugger
      { text: 'Setup', id: 'setup', depth: 3 },
    ], filepath);
    const rendered = render(r.code);
    for (const { id } of r.toc) {
      assert.ok(r.html.includes(`id="${id}"`), `${filepath}: html lacks ${id}`);
      assert.ok(rendered.includes(`id="${id}"`) && rendered.includes(`href="#${id}"`), `${filepath}: code lacks ${id}`);
    }
  }
});

test('code languages: distinct, top-level, first word of the info string', () => {
  const r = run('```js\na\n```\n\n```ts title="x"\nb\n```\n\n```js\nc\n```\n\n```\nplain\n```\n\n- ```rust\n  nested\n  ```\n');
  assert.deepEqual([...r.languages].sort(), ['js', 'ts']);
});

test('frontmatter as compact JSON in document order', () => {
  assert.equal(run('---\ntitle: Hello\norder: 2\n---\n\n# Body\n').frontmatter, '{"title":"Hello","order":2}');
  assert.equal(run('---\nb: 1\na: 2\n---\n').frontmatter, '{"b":1,"a":2}');
  assert.equal(run('---\n# only a comment\n---\n').frontmatter, 'null');
  assert.equal(run('+++\ntitle = "toml"\n+++\n').frontmatter, '{}');
  assert.equal(run('# No frontmatter\n\n---\n\ntext\n').frontmatter, '{}');
  assert.equal(run('---\ntitle: mdx\n---\n', 'docs/page.mdx').frontmatter, '{"title":"mdx"}');
});

test('invalid YAML frontmatter fails the call with its message', async () => {
  const options = { value: '---\na: [1\n---\n\n# T\n', filepath: 'bad.md', development: false, root: '' };
  const expected = { code: 'GenericFailure', message: 'Failed to parse yaml: a: [1\u3002' };
  assert.throws(() => compileSync(options), expected);
  await assert.rejects(compile(options), expected);
});

test('a NUL in the document does not cut it short', () => {
  const r = run('# A\0B\n\n## After the NUL\n');
  assert.equal(r.title.length, 3);
  assert.ok(r.title.startsWith('A') && r.title.endsWith('B'));
  assert.deepEqual(r.toc.map((t) => t.text), ['After the NUL']);
});

test('a URL keeps its & in links and code; html escapes it, and titles and alt texts, once', () => {
  const r = run('[q](./search?a=1&b=2 "a&b") ![a & c](https://x.org/i.png?s=1&t=2 "&lt;")\n');
  assert.deepEqual(r.links, ['/search?a=1&b=2']);
  const markup = (img) =>
    `<p><a href="/search?a=1&amp;b=2" title="a&amp;b">q</a> <img src="https://x.org/i.png?s=1&amp;t=2" alt="a &amp; c" title="&lt;"${img}</p>`;
  assert.equal(r.html, markup('></img>'));
  // The JSX holds the plain values and React escapes them (React 19 also
  // writes a preload hint for the image first).
  assert.equal(render(r.code).replace(/^<link rel="preload"[^>]*>/, ''), markup('/>'));
});

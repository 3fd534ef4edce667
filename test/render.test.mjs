// The generated code runs: compiled with esbuild, rendered with React.
import { createRequire } from 'node:module';
const require = createRequire(import.meta.url);
import assert from 'node:assert/strict';
import test from 'node:test';

import { vellum } from './support/module.mjs';
import { loadModule, render } from './support/render.mjs';

const compile = (value, filepath = '/site/docs/page.md', development = false) =>
  vellum.compileSync({ value, filepath, development, root: '/site/docs' });

test('a Markdown page renders to the HTML its tree describes', () => {
  const { code } = compile('# Title\n\nSome *emphasis*, `code` and a [link](./other.md).\n\n- one\n- two\n');
  assert.equal(
    render(code),
    '<h1 id="title">Title<a class="header-anchor" aria-hidden="true" href="#title">#</a></h1>\n' +
      '<p>Some <em>emphasis</em>, <code>code</code> and a <a href="/other">link</a>.</p>\n' +
      '<ul>\n<li>one</li>\n<li>two</li>\n</ul>',
  );
});

test('Markdown tags can be replaced through props.components', () => {
  const { code } = compile('# Title\n\ntext\n');
  const React = require('react');
  const html = render(code, { components: { p: (props) => React.createElement('section', null, props.children) } });
  assert.match(html, /<section>text<\/section>/);
});

test('text that looks like markup stays text', () => {
  const { code } = compile('A &lt;script&gt; tag and `<b>` in code.\n\n```html\n<div onclick="x()">\n```\n');
  const html = render(code);
  assert.ok(!html.includes('<script>'));
  assert.ok(html.includes('&lt;script&gt;'));
  assert.ok(html.includes('&lt;div onclick=&quot;x()&quot;&gt;'));
});

test('the default export is MDXContent and a layout wraps the page', () => {
  const { code } = compile('# Hi\n', '/site/docs/page.md');
  const exports = loadModule(code);
  assert.equal(exports.default.name, 'MDXContent');
  const React = require('react');
  const html = render(code, { components: { wrapper: (props) => React.createElement('main', null, props.children) } });
  assert.match(html, /^<main><h1/);
});

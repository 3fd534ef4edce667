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

test('an MDX page with imports, expressions and components renders', () => {
  const React = require('react');
  const tabs = { Tabs: (props) => React.createElement('div', { className: 'tabs' }, props.children) };
  const { code } = compile(
    "import { Tabs } from './tabs.js'\nexport const year = 2026\n\n# Hi {year}\n\n<Tabs>\n  Inside *tabs*\n</Tabs>\n",
    '/site/docs/page.mdx',
  );
  const html = render(code, {}, { './tabs.js': tabs });
  assert.equal(
    html,
    '<h1 id="hi">Hi 2026<a class="header-anchor" aria-hidden="true" href="#hi">#</a></h1>\n<div class="tabs"><p>Inside <em>tabs</em></p></div>',
  );
});

test('an undefined component throws its descriptive error, with its place in development', () => {
  const source = '# Page\n\n<Callout>note</Callout>\n';
  const production = compile(source, '/site/docs/page.mdx', false).code;
  assert.throws(() => render(production), {
    message: 'Expected component `Callout` to be defined: you likely forgot to import, pass, or provide it.',
  });
  const development = compile(source, '/site/docs/page.mdx', true).code;
  assert.throws(() => render(development), {
    message:
      'Expected component `Callout` to be defined: you likely forgot to import, pass, or provide it.\n' +
      'It’s referenced in your code at `3:1-3:24` in `/site/docs/page.mdx`',
  });
});

test('components come from the provider and from props', () => {
  const React = require('react');
  const { code } = compile('<Callout>note</Callout>\n', '/site/docs/page.mdx');
  const Callout = (props) => React.createElement('aside', null, props.children);
  assert.equal(render(code, {}, {}, { Callout }), '<aside>note</aside>');
  assert.equal(render(code, { components: { Callout } }), '<aside>note</aside>');
});

test('a default export is the layout', () => {
  const React = require('react');
  const layout = { Layout: (props) => React.createElement('article', null, props.children) };
  const { code } = compile("import { Layout } from './layout.js'\nexport default Layout\n\ntext\n", '/site/docs/page.mdx');
  assert.equal(render(code, {}, { './layout.js': layout }), '<article><p>text</p></article>');
});

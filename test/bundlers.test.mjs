// The bundler integrations (esbuild, Vite, webpack, and rspack running the
// webpack loader) on one fixture tree: an MDX page with frontmatter, a local
// component, a provided component and a layout, and a Markdown page with a
// local image. Each bundle is rendered with React and must give the same HTML,
// each page module exports its facts, and the bundle's source map leads back
// into the pages.
import assert from 'node:assert/strict';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { test } from 'node:test';

import React from 'react';
import { renderToStaticMarkup } from 'react-dom/server';
import { rollup } from 'rollup';
import vellumMdx from 'vellum-mdx/vite';

import { bundlers, renderApp } from './support/bundle.mjs';
import { buildDir } from './support/module.mjs';
import { assertMapsBack, assertRendered, expectedPages, pageFacts, siteDir } from './support/site.mjs';

for (const [name, bundle] of Object.entries(bundlers)) {
  test(`${name}: the fixture site bundles and renders with its image, provider, layout and page exports`, async () => {
    const outDir = path.join(buildDir, 'bundlers', name);
    const result = await bundle({ entry: path.join(siteDir, 'app.jsx'), outDir, root: path.join(siteDir, 'docs') });
    assert.deepEqual(result.errors, []);
    assert.deepEqual(result.warnings, []);
    const { html, bundle: app } = await renderApp(result.output);
    assertRendered(html, outDir);
    assert.deepEqual({ home: pageFacts(app.home), guide: pageFacts(app.guide) }, expectedPages);
    assertMapsBack(result.output);
  });
}

// In development mode a page's missing component names its place; the plugins
// take the mode from the bundler (esbuild: not minifying; Vite and webpack: their mode).
test('development follows the bundler\'s mode', async () => {
  const modes = path.join(siteDir, '..', 'modes');
  for (const [name, bundle] of Object.entries(bundlers)) {
    for (const development of [true, false]) {
      const outDir = path.join(buildDir, 'bundlers', `modes-${name}-${development}`);
      const result = await bundle({ entry: path.join(modes, 'app.jsx'), outDir, root: modes, development });
      assert.deepEqual(result.errors, [], name);
      const error = await renderApp(result.output).then(() => null, (thrown) => thrown);
      assert.match(error?.message ?? '', /^Expected component `Missing` to be defined/, name);
      const place = `It’s referenced in your code at \`3:1-3:12\` in \`${path.join(modes, 'missing.mdx')}\``;
      assert.equal(error.message.includes(place), development, `${name}, development ${development}: ${error.message}`);
    }
  }
});

// The Vite plugin is a Rollup plugin: without Vite's resolved config it takes
// the working directory as root and production mode (no watch), and Rollup,
// which resolves no packages by itself, gets the provider by its path.
test('plain Rollup bundles a page with the Vite plugin', async (t) => {
  const dir = path.join(siteDir, '..', 'rollup');
  const cwd = process.cwd();
  process.chdir(dir);
  t.after(() => process.chdir(cwd));
  const warnings = [];
  const build = await rollup({ input: 'page.mdx', external: ['react', 'react/jsx-runtime'], plugins: [vellumMdx()], onwarn: (w) => warnings.push(w.message) });
  const file = path.join(buildDir, 'bundlers', 'rollup', 'page.mjs');
  await build.write({ file, format: 'es', sourcemap: true });
  await build.close();
  assert.deepEqual(warnings, []);
  const page = await import(pathToFileURL(file).href);
  assert.deepEqual({ title: page.title, links: page.links, frontmatter: page.frontmatter }, { title: 'Plain Rollup', links: ['#plain-rollup', '/other'], frontmatter: { section: 'rollup' } });
  const Badge = () => React.createElement('b', null, 'new');
  assert.equal(
    renderToStaticMarkup(React.createElement(page.default, { components: { Badge } })),
    '<h1 id="plain-rollup">Plain Rollup<a class="header-anchor" aria-hidden="true" href="#plain-rollup">#</a></h1>\n<p>A <a href="/other">sibling</a> and <b>new</b>.</p>',
  );
  // Production mode: a missing component's error names no place.
  assert.throws(() => renderToStaticMarkup(React.createElement(page.default)), (error) => /^Expected component `Badge`/.test(error.message) && !error.message.includes('referenced in your code'));
});

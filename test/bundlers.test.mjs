// The three bundler integrations on one fixture tree: an MDX page with
// frontmatter, a local component, a provided component and a layout, and a
// Markdown page with a local image. Each bundle is rendered with React and
// must give the same HTML, each page module exports its facts, and the
// bundle's source map leads back into the pages.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';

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

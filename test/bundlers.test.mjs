// The three bundler integrations on one fixture tree: an MDX page with
// frontmatter, a local component, a provided component and a layout, and a
// Markdown page with a local image. Each bundle is rendered with React and
// must give the same HTML, and each page module exports its facts.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';

import { bundlers, renderApp } from './support/bundle.mjs';
import { buildDir } from './support/module.mjs';
import { assertRendered, expectedPages, pageFacts, siteDir } from './support/site.mjs';

for (const [name, bundle] of Object.entries(bundlers)) {
  test(`${name}: the fixture site bundles and renders with its image, provider, layout and page exports`, async () => {
    const outDir = path.join(buildDir, 'bundlers', name);
    const result = await bundle({ entry: path.join(siteDir, 'app.jsx'), outDir, root: path.join(siteDir, 'docs') });
    assert.deepEqual(result.errors, []);
    assert.deepEqual(result.warnings, []);
    const { html, bundle: app } = await renderApp(result.output);
    assertRendered(html, outDir);
    assert.deepEqual({ home: pageFacts(app.home), guide: pageFacts(app.guide) }, expectedPages);
  });
}

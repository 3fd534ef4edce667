// The three bundler integrations on one fixture tree: an MDX page with
// frontmatter, a local component, a provided component and a layout, and a
// Markdown page with a local image. Each bundle is rendered with React and
// must give the same HTML, and each page module exports its facts.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { bundlers, renderApp } from './support/bundle.mjs';
import { buildDir, repoRoot } from './support/module.mjs';

const site = path.join(repoRoot, 'test', 'fixtures', 'site');
const logo = readFileSync(path.join(site, 'docs', 'images', 'logo.png'));

const expectedHtml =
  '<link rel="preload" as="image" href="IMAGE"/>' +
  '<main class="layout"><h1 id="welcome">Welcome<a class="header-anchor" aria-hidden="true" href="#welcome">#</a></h1>\n' +
  '<aside class="note note-info">Read the <a href="./guide.md">guide</a> first.</aside>\n' +
  '<h2 class="provided" id="provided-components">Provided components<a class="header-anchor" aria-hidden="true" href="#provided-components">#</a></h2>\n' +
  '<div class="callout">Supplied by the provider.</div></main>' +
  '<h1 id="guide">Guide<a class="header-anchor" aria-hidden="true" href="#guide">#</a></h1>\n' +
  '<p><img src="IMAGE" alt="The logo"/></p>\n' +
  '<h2 class="provided" id="setup">Install<a class="header-anchor" aria-hidden="true" href="#setup">#</a></h2>\n' +
  '<p>Back to <a href="/index">home</a>.</p>';

for (const [name, bundle] of Object.entries(bundlers)) {
  test(`${name}: the fixture site bundles and renders with its image, provider, layout and page exports`, async () => {
    const outDir = path.join(buildDir, 'bundlers', name);
    const result = await bundle({ entry: path.join(site, 'app.jsx'), outDir, root: path.join(site, 'docs') });
    assert.deepEqual(result.errors, []);
    assert.deepEqual(result.warnings, []);
    const { html, bundle: app } = await renderApp(result.output);

    // The image loads from where the bundle put it: the same bytes as the page's file.
    const sources = new Set([...html.matchAll(/(?:src|href)="([^"#]*\.png)"/g)].map((m) => m[1]));
    assert.equal(sources.size, 1, html);
    const [source] = sources;
    const emitted = path.join(outDir, source.replace(/^\//, ''));
    assert.ok(existsSync(emitted), `${emitted} was not emitted`);
    assert.deepEqual(readFileSync(emitted), logo);
    assert.equal(html.replaceAll(source, 'IMAGE'), expectedHtml);

    assert.deepEqual(
      { title: app.home.title, frontmatter: app.home.frontmatter, toc: app.home.toc, links: app.home.links },
      { title: 'Welcome', frontmatter: { title: 'Home', tags: ['intro', 'mdx'] }, toc: [{ text: 'Provided components', id: 'provided-components', depth: 2 }], links: ['#welcome', '#provided-components'] },
    );
    assert.deepEqual(
      { title: app.guide.title, frontmatter: app.guide.frontmatter, toc: app.guide.toc, links: app.guide.links },
      { title: 'Guide', frontmatter: { order: 2 }, toc: [{ text: 'Install', id: 'setup', depth: 2 }], links: ['#guide', '#setup', '/index'] },
    );
  });
}

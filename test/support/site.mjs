// The fixture site of the bundler tests (test/fixtures/site) and what any
// bundle of it must render: the same HTML, with the page's image emitted
// where the bundle points.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';

import { repoRoot } from './module.mjs';

export const siteDir = path.join(repoRoot, 'test', 'fixtures', 'site');
const logo = readFileSync(path.join(siteDir, 'docs', 'images', 'logo.png'));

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

// The facts each page module exports beside its component. The MDX page
// exports its own title (which stands) and imports a binding named links
// (which does not collide with the export); the Markdown page's frontmatter
// has a "__proto__" key, which stays a key.
export const expectedPages = {
  home: { title: 'Home page', frontmatter: { title: 'Home', tags: ['intro', 'mdx'] }, toc: [{ text: 'Provided components', id: 'provided-components', depth: 2 }], links: ['#welcome', '#provided-components'] },
  guide: { title: 'Guide', frontmatter: JSON.parse('{"order":2,"__proto__":{"admin":true}}'), toc: [{ text: 'Install', id: 'setup', depth: 2 }], links: ['#guide', '#setup', '/index'] },
};

export function pageFacts(page) {
  return { title: page.title, frontmatter: page.frontmatter, toc: page.toc, links: page.links };
}

// The rendered HTML is the expected one, and its image is the fixture's image
// at the place the bundle in outDir refers to.
export function assertRendered(html, outDir) {
  const sources = new Set([...html.matchAll(/(?:src|href)="([^"#]*\.png)"/g)].map((m) => m[1]));
  assert.equal(sources.size, 1, html);
  const [source] = sources;
  const emitted = path.join(outDir, source.replace(/^\//, ''));
  assert.ok(existsSync(emitted), `${emitted} was not emitted`);
  assert.deepEqual(readFileSync(emitted), logo);
  assert.equal(html.replaceAll(source, 'IMAGE'), expectedHtml);
}

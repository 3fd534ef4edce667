// The fixture site of the bundler tests (test/fixtures/site) and what any
// bundle of it must render: the same HTML, with the page's image emitted
// where the bundle points.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { SourceMap } from 'node:module';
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

// Texts of the pages that the bundle holds once, with where the pages have them (line and column from 1).
const placesInPages = [
  { text: '"Supplied by the provider."', page: 'index.mdx', line: 18, column: 10 },
  { text: '"Back to "', page: 'guide.md', line: 12, column: 1 },
  { text: '"The logo"', page: 'guide.md', line: 8, column: 1 },
];

// The bundle's source map leads from each of those texts in the bundle to its place in its page.
export function assertMapsBack(output) {
  const code = readFileSync(output, 'utf8');
  const map = new SourceMap(JSON.parse(readFileSync(`${output}.map`, 'utf8')));
  for (const { text, page, line, column } of placesInPages) {
    const index = code.indexOf(text);
    assert.notEqual(index, -1, text);
    assert.equal(code.indexOf(text, index + 1), -1, `${text} is in the bundle more than once`);
    const before = code.slice(0, index);
    const entry = map.findEntry(before.split('\n').length - 1, index - before.lastIndexOf('\n') - 1);
    assert.ok(entry.originalSource?.endsWith(`docs/${page}`), `${text}: ${entry.originalSource}`);
    assert.deepEqual({ line: entry.originalLine + 1, column: entry.originalColumn + 1 }, { line, column }, text);
    assert.equal(map.payload.sourcesContent[map.payload.sources.indexOf(entry.originalSource)], readFileSync(path.join(siteDir, 'docs', page), 'utf8'));
  }
}

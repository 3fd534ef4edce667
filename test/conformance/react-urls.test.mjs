// The links and images of the CommonMark and GFM examples, compiled as a page and
// rendered through React, carry the URLs, titles and alt texts that the suites'
// HTML gives them. Examples whose links all have absolute URLs (which link
// normalization leaves alone) and that hold no raw HTML are compared.
import assert from 'node:assert/strict';
import test from 'node:test';

import { vellum } from '../support/module.mjs';
import { render } from '../support/render.mjs';
import { gfmCases, readCommonMarkExamples } from './suites.mjs';

const decode = (s) =>
  s.replace(/&quot;/g, '"').replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&#x27;/g, "'").replace(/&amp;/g, '&');

// The URL-bearing attributes of every a and img start tag, decoded, in order;
// the anchors that headings get are not the suites'.
function urlAttributes(html) {
  return [...html.matchAll(/<(a|img)\b([^>]*)>/g)]
    .filter(([, , attributes]) => !attributes.includes('header-anchor'))
    .map(([, tag, attributes]) => {
      const found = { tag };
      for (const [, name, value] of attributes.matchAll(/\b(href|src|title|alt)="([^"]*)"/g)) found[name] = decode(value);
      return found;
    });
}

const absolute = (attributes) => attributes.every((a) => /^(https?|mailto):/.test(a.href ?? a.src));
const rawHtml = (markdown) => /<[a-z!?/]/i.test(markdown.replace(/<(https?|mailto):[^>]*>|<[^ >]+@[^ >]+>/g, ''));

test('suite examples rendered through React keep their URLs', (t) => {
  const examples = [
    ...readCommonMarkExamples().map((e) => ({ name: `CommonMark ${e.number}`, markdown: e.markdown, html: e.html })),
    ...gfmCases().map((c) => ({ name: `GFM ${c.example}`, markdown: c.markdown, html: c.html })),
  ];
  const compared = examples.filter((e) => {
    const expected = urlAttributes(e.html);
    return expected.length > 0 && absolute(expected) && !rawHtml(e.markdown);
  });
  const failing = [];
  for (const e of compared) {
    const { code } = vellum.compileSync({ value: e.markdown, filepath: '/site/page.md', development: false, root: '/site' });
    const got = urlAttributes(render(code));
    try {
      assert.deepEqual(got, urlAttributes(e.html));
    } catch {
      failing.push(`${e.name}: ${JSON.stringify(got)}`);
    }
  }
  t.diagnostic(`${compared.length - failing.length}/${compared.length} examples with absolute URLs render them as expected`);
  assert.ok(compared.length >= 30, `only ${compared.length} examples compared`);
  assert.deepEqual(failing, []);
});

// Every example of the GFM suite (GFM 0.29) under the Markdown settings, with the
// exceptions listed below, each for a stated reason.
import test from 'node:test';
import assert from 'node:assert/strict';
import { haveMdparse, mdparsePath, renderBatch } from './run_mdparse.mjs';
import { gfmCases } from './suites.mjs';

// Examples whose expected HTML does not hold under our settings, each with the
// HTML it must render instead and the reason.
const exceptions = {
  // CommonMark 0.31.2 changed HTML comments: "<!-->" and "<!--->" are complete
  // comments and "--" may occur inside one (GFM 0.29 followed 0.29's rule).
  649: { reason: 'HTML comments per CommonMark 0.31.2', html: '<p>foo <!-- not a comment -- two hyphens --></p>\n' },
  650: { reason: 'HTML comments per CommonMark 0.31.2', html: '<p>foo <!--> foo --&gt;</p>\n<p>foo <!-- foo---></p>\n' },
  // Frontmatter is on in the Markdown settings: a document opening with a line of
  // three dashes closed by another such line starts with a yaml node, not rendered.
  66: { reason: 'frontmatter is on', html: '<h2>Bar</h2>\n<p>Baz</p>\n' },
  68: { reason: 'frontmatter is on', html: '' },
  // These come from the CommonMark autolink section and assume GFM autolink
  // literals off; the Markdown settings turn them on.
  617: { reason: 'GFM autolink literals are on', html: '<p>&lt; <a href="http://foo.bar">http://foo.bar</a> &gt;</p>\n' },
  620: { reason: 'GFM autolink literals are on', html: '<p><a href="http://example.com">http://example.com</a></p>\n' },
  621: { reason: 'GFM autolink literals are on', html: '<p><a href="mailto:foo@bar.example.com">foo@bar.example.com</a></p>\n' },
};

// Strikethrough with a single tilde is off in our settings: such text stays plain.
const singleTilde = {
  491: '<p><del>Hi</del> Hello, ~there~ world!</p>\n',
};

test('GFM suite examples', { skip: !haveMdparse() && `mdparse not built at ${mdparsePath()}` }, (t) => {
  const cases = gfmCases();
  const disallowed = cases.filter((c) => c.section.includes('Disallowed Raw HTML'));
  t.diagnostic(`skipped ${disallowed.length} "Disallowed Raw HTML" example(s): raw HTML never reaches our output, so the tag filter has nothing to filter`);
  const run = cases.filter((c) => !disallowed.includes(c));
  const rendered = renderBatch(run.map((c) => c.markdown), []);

  const failing = [];
  let passed = 0;
  run.forEach((c, i) => {
    const expected = singleTilde[c.example] ?? exceptions[c.example]?.html ?? c.html;
    if (rendered[i] === expected) passed++;
    else failing.push(c);
  });
  t.diagnostic(`GFM: ${passed}/${run.length} examples pass`);
  t.diagnostic(`of them checked against our own expectation: single tilde off (${Object.keys(singleTilde).join(', ')}); ` +
    Object.entries(exceptions).map(([n, e]) => `${n} (${e.reason})`).join(', '));
  if (failing.length) t.diagnostic(`failing: ${failing.map((c) => `${c.example} (${c.section})`).join(', ')}`);
  assert.deepEqual(failing.map((c) => c.example), []);
});

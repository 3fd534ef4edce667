// Every example of the CommonMark 0.31.2 spec must render exactly.
import test from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { haveMdparse, mdparsePath, renderBatch } from './run_mdparse.mjs';

const require = createRequire(import.meta.url);

// The examples of spec.txt: blocks fenced by 32 backticks and "example", with
// "→" standing for a tab and a line of "." between Markdown and HTML.
function readExamples() {
  const specPath = require.resolve('commonmark-spec/spec.txt');
  const lines = readFileSync(specPath, 'utf8').split('\n');
  const fence = '`'.repeat(32);
  const examples = [];
  let section = '';
  for (let i = 0; i < lines.length; i++) {
    const heading = /^#{1,6} (.*)/.exec(lines[i]);
    if (heading) section = heading[1];
    if (lines[i].startsWith(fence + ' example')) {
      const markdown = [];
      const html = [];
      let target = markdown;
      for (i++; i < lines.length && !lines[i].startsWith(fence); i++) {
        if (lines[i] === '.' && target === markdown) {
          target = html;
          continue;
        }
        target.push(lines[i]);
      }
      const unTab = (s) => s.replace(/→/g, '\t');
      examples.push({
        number: examples.length + 1,
        section,
        markdown: unTab(markdown.join('\n') + (markdown.length ? '\n' : '')),
        html: unTab(html.join('\n') + (html.length ? '\n' : '')),
      });
    }
  }
  return examples;
}

test('CommonMark 0.31.2 examples', { skip: !haveMdparse() && `mdparse not built at ${mdparsePath()}` }, (t) => {
  const examples = readExamples();
  assert.equal(examples.length, 652);
  const rendered = renderBatch(examples.map((e) => e.markdown), ['--commonmark']);
  const failing = examples.filter((e, i) => rendered[i] !== e.html);
  t.diagnostic(`CommonMark: ${examples.length - failing.length}/${examples.length} examples pass`);
  if (failing.length) {
    const bySection = {};
    for (const e of failing) (bySection[e.section] ??= []).push(e.number);
    t.diagnostic(`failing: ${JSON.stringify(bySection)}`);
  }
  assert.deepEqual(failing.map((e) => e.number), []);
});

// Every example of the CommonMark 0.31.2 spec must render exactly.
import test from 'node:test';
import assert from 'node:assert/strict';
import { haveMdparse, mdparsePath, renderBatch } from './run_mdparse.mjs';
import { readCommonMarkExamples } from './suites.mjs';

test('CommonMark 0.31.2 examples', { skip: !haveMdparse() && `mdparse not built at ${mdparsePath()}` }, (t) => {
  const examples = readCommonMarkExamples();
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

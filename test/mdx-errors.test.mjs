// MDX parse failures as `mdparse --mdx` reports them: the placed message alone
// on standard error and exit status 1.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import test from 'node:test';

import { haveMdparse, mdparsePath } from './conformance/run_mdparse.mjs';

function mdparse(document) {
  const run = spawnSync(mdparsePath(), ['--mdx', '-'], { input: document, maxBuffer: 1 << 28 });
  return { status: run.status, stderr: run.stderr.toString('utf8'), stdout: run.stdout.toString('utf8') };
}

const nameStart = 'a character that can start a name, such as a letter, `$`, or `_`';
const lazy = (what) =>
  `Unexpected lazy line in ${what} in container, expected line to be prefixed with \`>\` when in a block quote, whitespace when in a list, etc`;

const failures = [
  ['<!-- comment -->\n', `1:2: Unexpected character \`!\` (U+0021) before name, expected ${nameStart} (note: to create a comment in MDX, use \`{/* text */}\`)`],
  ['Visit <https://example.com>\n', `1:14: Unexpected character \`/\` (U+002F) before local name, expected ${nameStart} (note: to create a link in MDX, use \`[text](url)\`)`],
  ['<Card title="Intro\n', '2:1: Unexpected end of file in attribute value, expected a corresponding closing quote `"` (U+0022)'],
  ['> <Card\nx/>\n', `2:1: ${lazy('jsx')}`],
  ['> {1 +\n2}\n', `2:1: ${lazy('expression')}`],
  ['Sum: {1 +\n', '1:10: Unexpected end of file in expression, expected a corresponding closing brace for `{`'],
  ['</Card>\n', '1:1: Unexpected closing slash `/` in tag, expected an open tag first (mdx-jsx:unexpected-closing-slash)'],
  ['<Card>\n\n</Note>\n', '3:1: Unexpected closing tag `Note`, expected corresponding closing tag for `Card` (1:1) (mdx-jsx:end-tag-mismatch)'],
  ['> <Card>\n\nafter\n', '1:9: Expected a closing tag for `Card` (1:3) before the end of `blockquote` (mdx-jsx:end-tag-mismatch)'],
];

test('mdparse --mdx prints each failure with its place and exits 1', (t) => {
  if (!haveMdparse()) {
    t.skip('mdparse not built');
    return;
  }
  for (const [document, message] of failures) {
    const run = mdparse(document);
    assert.equal(run.stderr, `${message}\n`, document);
    assert.equal(run.status, 1, document);
    assert.equal(run.stdout, '', document);
  }
  t.diagnostic(`${failures.length} failure messages checked through the binary`);
});

test('mdparse --mdx judges import/export blocks with the ECMAScript parser', (t) => {
  if (!haveMdparse()) {
    t.skip('mdparse not built');
    return;
  }
  const valid = mdparse('import {Card} from "./card.js"\nexport const meta = {\n\n  title: "x",\n}\n\n# Hello\n');
  assert.equal(valid.status, 0, valid.stderr);
  const tree = JSON.parse(valid.stdout);
  assert.deepEqual(tree.children.map((n) => n.type), ['mdxjsEsm', 'heading']);
  assert.equal(tree.children[0].value, 'import {Card} from "./card.js"\nexport const meta = {\n\n  title: "x",\n}');

  const jsx = mdparse('export const b = <b>bold</b>\n');
  assert.equal(jsx.status, 0, jsx.stderr);

  // A statement that runs to the end of the text may still be continued, so it
  // fails only at the end of the document; one followed by more code fails at once.
  const statement = 'Unexpected statement in code: only import/exports are supported';
  assert.equal(mdparse('export const a = 1\na = 2').stderr, `2:6: ${statement}\n`);
  assert.equal(mdparse('export const a = 1\na = 2\nexport const c = 3\n').stderr, `2:1: ${statement}\n`);

  const typescript = mdparse('export type A = string\n');
  assert.equal(typescript.status, 1);
  assert.match(typescript.stderr, /^1:\d+: Could not parse esm with esforge: \S/);
  const unfinished = mdparse('export const a = {\n\nText\n');
  assert.equal(unfinished.status, 1);
  assert.match(unfinished.stderr, /^4:1: Could not parse esm with esforge: /);
});

// Every MDX document of the real-world corpus (valid MDX on its own site)
// parses under the MDX settings, and every embedded ECMAScript text the parser
// hands over maps back to the document bytes it came from through its stops.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import test from 'node:test';

import { filesBelow } from '../../scripts/files.mjs';
import { haveMdparse, mdparsePath, repoRoot } from './run_mdparse.mjs';

const corpus = path.resolve(repoRoot, '..', 'shared', 'corpus', 'mdx');

const mdxFiles = (dir) => filesBelow(dir, (name) => name.endsWith('.mdx'));

// Checks that each stretch of value between two stops equals the document
// bytes the stop names; returns the problems found.
function checkStops(value, stops, document, where) {
  const bytes = Buffer.from(value, 'utf8');
  const problems = [];
  if (stops.length === 0) return [`${where}: no stops`];
  for (let i = 0; i < stops.length; i++) {
    const [from, to] = stops[i];
    const end = i + 1 < stops.length ? stops[i + 1][0] : bytes.length;
    const piece = bytes.subarray(from, end);
    const source = document.subarray(to, to + piece.length);
    if (!piece.equals(source)) problems.push(`${where}: stop ${i} (${from}->${to}) does not match the document`);
  }
  return problems;
}

function walk(node, visit) {
  visit(node);
  for (const child of node.children || []) walk(child, visit);
}

test('every MDX document of the corpus parses and its stops map back', (t) => {
  if (!existsSync(corpus)) {
    t.skip('corpus not found');
    return;
  }
  if (!haveMdparse()) {
    t.skip('mdparse not built');
    return;
  }
  const files = mdxFiles(corpus);
  const failures = [];
  const counts = {};
  for (const file of files) {
    const name = path.relative(corpus, file);
    const run = spawnSync(mdparsePath(), ['--mdx', file], { maxBuffer: 1 << 28 });
    if (run.status !== 0) {
      failures.push(`${name}: ${run.stderr.toString().trim()}`);
      continue;
    }
    const document = readFileSync(file);
    const tree = JSON.parse(run.stdout.toString('utf8'));
    walk(tree, (node) => {
      counts[node.type] = (counts[node.type] || 0) + 1;
      const where = `${name} ${node.type} at ${node.position?.start?.line}`;
      if (node.type === 'mdxjsEsm' || node.type === 'mdxFlowExpression' || node.type === 'mdxTextExpression') {
        failures.push(...checkStops(node.value, node.stops, document, where));
      }
      // Attribute stops are checked where the JSON writer carries them.
      for (const attribute of node.attributes || []) {
        if (attribute.type === 'mdxJsxExpressionAttribute' && attribute.stops) {
          failures.push(...checkStops(attribute.value, attribute.stops, document, where));
        } else if (attribute.value && typeof attribute.value === 'object' && attribute.value.stops) {
          failures.push(...checkStops(attribute.value.value, attribute.value.stops, document, where));
        }
      }
    });
  }
  t.diagnostic(`${files.length - new Set(failures.map((f) => f.split(':')[0])).size} of ${files.length} MDX corpus documents parse with matching stops`);
  t.diagnostic(`JSX flow elements ${counts.mdxJsxFlowElement || 0}, JSX text elements ${counts.mdxJsxTextElement || 0}, ` +
    `text expressions ${counts.mdxTextExpression || 0}, flow expressions ${counts.mdxFlowExpression || 0}, ESM ${counts.mdxjsEsm || 0}`);
  assert.deepEqual(failures, []);
  // The corpus is written in MDX: a parser that read it as plain Markdown would pass the loop above.
  assert.ok((counts.mdxJsxFlowElement || 0) > 100, 'the corpus yields JSX flow elements');
  assert.ok((counts.mdxTextExpression || 0) > 100, 'the corpus yields text expressions');
});

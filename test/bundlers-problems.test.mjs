// Each kind of problem in a page reaches the bundler as its own error or
// warning, with the page's file, line and column: esbuild's errors and
// warnings, Vite's (Rollup's) this.error and this.warn, webpack's (and
// rspack's) emitError and emitWarning.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';

import { bundlers } from './support/bundle.mjs';
import { buildDir, repoRoot } from './support/module.mjs';

const docs = path.join(repoRoot, 'test', 'fixtures', 'problems', 'docs');

const cases = [
  { page: 'parse.mdx', kind: 'errors', line: 6, column: 1, text: /Unexpected end of file before attribute name/ },
  { page: 'expression.mdx', kind: 'errors', line: 3, column: 16, text: /Could not parse expression with esforge: Unexpected end of input/ },
  { page: 'frontmatter.md', kind: 'errors', line: 1, column: 1, text: /Failed to parse yaml/ },
  { page: 'layouts.mdx', kind: 'errors', line: 3, column: 1, text: /Cannot specify multiple layouts \(previous: 1:1-1:60\)/ },
  { page: 'link.md', kind: 'warnings', line: 3, column: 5, text: /The link is invalid: \.\.\/outside\.md because the target path is out of the root dir/ },
];

for (const [name, bundle] of Object.entries(bundlers)) {
  test(`${name}: problems arrive as the bundler's errors and warnings, with their places`, async () => {
    for (const { page, kind, line, column, text } of cases) {
      const file = path.join(docs, page);
      const result = await bundle({ entry: file, outDir: path.join(buildDir, 'bundlers', `problems-${name}`), root: docs });
      const other = kind === 'errors' ? 'warnings' : 'errors';
      assert.equal(result[kind].length, 1, `${page}: ${JSON.stringify(result)}`);
      assert.deepEqual(result[other], [], page);
      const [problem] = result[kind];
      assert.deepEqual({ file: problem.file, line: problem.line, column: problem.column }, { file, line, column }, page);
      assert.match(problem.text, text, page);
      // An error fails the build; a warning does not.
      assert.equal(result.output === null, kind === 'errors', page);
    }
  });
}

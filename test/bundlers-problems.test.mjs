// Each kind of problem in a page reaches the bundler as its own error or
// warning, with the page's file, line and column: esbuild's errors and
// warnings, Vite's (Rollup's) this.error and this.warn, webpack's (and
// rspack's) emitError and emitWarning.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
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

// esbuild copies each message's line text into its own process; a line's
// text goes with its first 20 problems, so thousands on one long line stay cheap.
test('esbuild: the line text goes with the first 20 problems of a line, every problem keeps its place', async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vellum-frames-'));
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  const line = '[up](../../x.md) '.repeat(25);
  fs.writeFileSync(path.join(dir, 'page.md'), `# Page\n\n${line}\n`);
  const esbuild = await import('esbuild');
  const { default: vellumMdx } = await import('vellum-mdx/esbuild');
  const result = await esbuild.build({
    entryPoints: [path.join(dir, 'page.md')], bundle: true, write: false, logLevel: 'silent',
    external: ['react', 'react/jsx-runtime', '@mdx-js/react'], plugins: [vellumMdx({ root: dir })],
  });
  // (esbuild cuts the text it hands back to a window around the column.)
  const places = result.warnings.map(({ location }) => [location.line, location.column, location.lineText.startsWith('[up](../../x.md)')]);
  assert.deepEqual(places, Array.from({ length: 25 }, (_, i) => [3, i * 17, i < 20]));
  assert.deepEqual(result.warnings.slice(20).map(({ location }) => location.lineText), ['', '', '', '', '']);
});

// Real documentation written by others, through the whole pipeline: every
// page compiles without a diagnostic and its code is a valid ES2022 module
// with JSX. Skips when the corpus is not beside the repository.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';

import { markdownFiles } from './support/corpus.mjs';
import { corpusDir, repoRoot } from './support/module.mjs';

const require = createRequire(import.meta.url);
const acorn = require('acorn');
const JsxParser = acorn.Parser.extend(require('acorn-jsx')());

test('every corpus document compiles cleanly into a module that parses', (t) => {
  if (!fs.existsSync(corpusDir)) {
    t.skip('corpus not found');
    return;
  }
  const files = markdownFiles(corpusDir);
  // In a child process, so that its standard error is this document set's alone.
  const script = `
    const fs = require('node:fs');
    const { compileSync } = require(${JSON.stringify(repoRoot)});
    const files = JSON.parse(process.argv[1]);
    const out = files.map((file) => {
      const r = compileSync({ value: fs.readFileSync(file, 'utf8'), filepath: file, development: true, root: ${JSON.stringify(corpusDir)} });
      return { code: r.code, html: r.html.length, title: r.title, toc: r.toc.length, links: r.links.length };
    });
    fs.writeFileSync(process.argv[2], JSON.stringify(out));
  `;
  // Results go to a file: standard output carries the link warnings.
  const resultsFile = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'vellum-corpus-')), 'results.json');
  const child = spawnSync(process.execPath, ['-e', script, JSON.stringify(files), resultsFile], {
    encoding: 'utf8',
    env: process.env,
    maxBuffer: 1 << 28,
  });
  assert.equal(child.status, 0, child.stderr.slice(0, 2000));
  assert.equal(child.stderr, '', 'no document of the corpus has a diagnostic');
  const results = JSON.parse(fs.readFileSync(resultsFile, 'utf8'));
  let parsed = 0;
  let links = 0;
  let headings = 0;
  const failures = [];
  results.forEach((r, i) => {
    try {
      JsxParser.parse(r.code, { ecmaVersion: 2022, sourceType: 'module' });
      parsed++;
    } catch (error) {
      failures.push(`${path.relative(corpusDir, files[i])}: ${error.message}`);
    }
    links += r.links;
    headings += r.toc;
    assert.ok(r.code.includes('export default MDXContent;'), files[i]);
  });
  t.diagnostic(`${results.length} corpus documents compiled; ${parsed} modules parse with acorn; ${headings} toc entries, ${links} links`);
  assert.deepEqual(failures, []);
});

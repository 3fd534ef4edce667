// Builds the seed corpus of each fuzz target from what the tests already hold
// (the CommonMark and GFM examples, test262's parser tests, the example docs,
// the regression fixtures) and from the documentation corpus beside the
// repository (../shared/corpus), when it is there. Each seed carries the
// target's leading flag byte (see targets.h). Seeds are cut to the fuzzers'
// maximum input length at blank lines.
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

import { filesBelow } from '../scripts/files.mjs';
import { gfmCases, readCommonMarkExamples } from '../test/conformance/suites.mjs';
import { codeBlocks, markdownFiles } from '../test/support/corpus.mjs';

const require = createRequire(import.meta.url);

// Pieces of at most `limit` bytes, cut at blank lines where possible (a longer
// block is cut where the limit falls).
function pieces(text, limit) {
  const out = [];
  let current = '';
  for (const block of text.split(/(?<=\n\n)/)) {
    if (current && Buffer.byteLength(current + block) > limit) {
      out.push(current);
      current = '';
    }
    current += block;
  }
  if (current) out.push(current);
  return out.map((piece) => Buffer.from(piece).subarray(0, limit).toString());
}

// { markdown: [Buffer], ecmascript: [Buffer], compile: [Buffer] }
export function seedInputs(repoRoot, { maxLength = 8192 } = {}) {
  const corpus = path.resolve(repoRoot, '..', 'shared', 'corpus');
  const documents = [];  // { text, mdx, file }
  for (const e of readCommonMarkExamples()) documents.push({ text: e.markdown, mdx: false, file: 'example.md' });
  for (const c of gfmCases()) documents.push({ text: c.markdown, mdx: false, file: 'example.md' });
  const docFiles = [...markdownFiles(path.join(repoRoot, 'examples')), ...markdownFiles(corpus)];
  for (const file of docFiles) {
    const text = fs.readFileSync(file, 'utf8');
    for (const piece of pieces(text, maxLength - 64)) documents.push({ text: piece, mdx: file.endsWith('.mdx'), file });
  }

  const scripts = [];  // { source, goal }: goal 0 script, 1 module, 2 expression
  const test262 = path.dirname(require.resolve('test262-parser-tests/package.json'));
  for (const dir of ['pass', 'pass-explicit']) {
    for (const file of filesBelow(path.join(test262, dir), (name) => name.endsWith('.js'))) {
      scripts.push({ source: fs.readFileSync(file, 'utf8'), goal: file.endsWith('.module.js') ? 1 : 0 });
    }
  }
  for (const d of documents) {
    for (const block of codeBlocks(d.text)) scripts.push({ source: block.source, goal: 1 });
    // Import/export lines and braces of MDX documents are what the compiler parses.
    if (d.mdx) {
      for (const line of d.text.split('\n')) {
        if (/^(import|export)\s/.test(line)) scripts.push({ source: line, goal: 1 });
        for (const [, inner] of line.matchAll(/\{([^{}]+)\}/g)) scripts.push({ source: inner, goal: 2 });
      }
    }
  }

  const fromFixtures = (target) =>
    filesBelow(path.join(repoRoot, 'fuzz', 'regressions', target), (name) => name !== 'README.md').map((f) => fs.readFileSync(f));
  const flag = (byte, ...parts) => Buffer.concat([Buffer.from([byte]), ...parts.map((p) => Buffer.from(p))]);
  const relative = (file) => (file.startsWith(repoRoot) ? path.relative(repoRoot, file) : 'docs/page.md');
  return {
    markdown: [...documents.map((d) => flag(d.mdx ? 1 : 0, d.text)), ...fromFixtures('markdown')],
    ecmascript: [...scripts.map((s) => flag(s.goal, s.source)).filter((b) => b.length <= maxLength), ...fromFixtures('ecmascript')],
    compile: [
      ...documents.map((d) => flag(d.mdx ? 3 : 0, `${relative(d.file).replace(/\.mdx$/, '')}\nexamples\n`, d.text)),
      ...fromFixtures('compile'),
    ],
  };
}

// Writes each target's seeds into outDir/<target>/, one file per distinct seed.
export function writeSeedCorpus(repoRoot, outDir, options) {
  const inputs = seedInputs(repoRoot, options);
  const counts = {};
  for (const [target, seeds] of Object.entries(inputs)) {
    const dir = path.join(outDir, target);
    fs.rmSync(dir, { recursive: true, force: true });
    fs.mkdirSync(dir, { recursive: true });
    const names = new Set();
    for (const seed of seeds) {
      const name = createHash('sha1').update(seed).digest('hex');
      if (names.has(name)) continue;
      names.add(name);
      fs.writeFileSync(path.join(dir, name), seed);
    }
    counts[target] = names.size;
  }
  return counts;
}

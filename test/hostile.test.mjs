// Hostile documents through the whole pipeline, in a child process so that a
// crash shows as a failed test rather than taking the runner down. Each must
// come back with a complete result (or, for MDX, a diagnostic and the result
// of an empty document).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import test from 'node:test';

import { repoRoot } from './support/module.mjs';

const n = 100000;
const cases = {
  'nested block quotes': '>'.repeat(n) + ' deep',
  'nested lists': '- '.repeat(n) + 'x',
  'nested ordered lists': '1. '.repeat(n / 10) + 'x',
  'emphasis markers': '*'.repeat(n) + 'a' + '*'.repeat(n),
  'brackets': '['.repeat(n) + 'a' + ']'.repeat(n),
  'links in links': '['.repeat(n) + 'a' + '](u)'.repeat(n),
  'images in images': '!['.repeat(n) + 'a' + '](u)'.repeat(n),
  'backticks': Array.from({ length: 3000 }, (_, i) => '`'.repeat((i % 50) + 1) + 'x').join(''),
  'one huge line': 'word '.repeat(2_000_000),
  'many lines': 'line\n'.repeat(n * 5),
  'table of 10,000 columns': '|' + 'a|'.repeat(10000) + '\n|' + '-|'.repeat(10000) + '\n|' + 'b|'.repeat(10000) + '\n',
  'wide head over many one-cell rows': '|' + 'h|'.repeat(10000) + '\n|' + '-|'.repeat(10000) + '\n' + 'a\n'.repeat(10000),
  'footnote calls': '[^1] '.repeat(n) + '\n\n[^1]: note\n',
  'unclosed frontmatter': '---\n' + 'a: b\n'.repeat(n),
  'headings': '## same\n\n'.repeat(20000),
  'NUL and invalid UTF-8': Buffer.from([0, 0xff, 0xfe, 0x80, 0xc3, 0x28, 0x0a, 0x23, 0x20, 0x00, 0x0a]).toString('latin1'),
  'tabs and CR line ends': '\t>\t-\t*\tx\r'.repeat(n / 10),
  'deep JSX (mdx)': { value: '<a>'.repeat(n) + 'x' + '</a>'.repeat(n), mdx: true },
  'deep braces (mdx)': { value: '{'.repeat(n) + '}'.repeat(n), mdx: true },
  'unclosed tag at the end of a large document (mdx)': { value: 'text\n\n'.repeat(n * 10) + '<Tag attr="', mdx: true },
  'huge attribute value (mdx)': { value: '<a b="' + 'x'.repeat(10_000_000) + '" />', mdx: true },
  'deep expression (mdx)': { value: '{' + '('.repeat(n) + 'a' + ')'.repeat(n) + '}', mdx: true },
  'deep ESM (mdx)': { value: 'export const a = ' + '['.repeat(n) + ']'.repeat(n) + '\n', mdx: true },
};

const script = `
  const { compileSync, compile } = require(${JSON.stringify(repoRoot)});
  const keys = ['code', 'links', 'html', 'title', 'toc', 'languages', 'frontmatter'];
  let input = '';
  process.stdin.setEncoding('utf8');
  process.stdin.on('data', (d) => (input += d));
  process.stdin.on('end', async () => {
    const { value, filepath } = JSON.parse(input);
    const options = { value, filepath, development: true, root: '' };
    const a = compileSync(options);
    const b = await compile(options);
    for (const r of [a, b]) {
      if (JSON.stringify(Object.keys(r)) !== JSON.stringify(keys)) throw new Error('incomplete result');
    }
    process.stdout.write('ok');
  });
`;

for (const [name, spec] of Object.entries(cases)) {
  test(`hostile input: ${name}`, () => {
    const { value, mdx } = typeof spec === 'string' ? { value: spec, mdx: false } : spec;
    const child = spawnSync(process.execPath, ['-e', script], {
      input: JSON.stringify({ value, filepath: mdx ? 'hostile.mdx' : 'hostile.md' }),
      encoding: 'utf8',
      env: process.env,
      maxBuffer: 1 << 28,
      timeout: 120_000,  // a hang guard only: these take well under a second each
    });
    assert.equal(child.signal, null, `killed by ${child.signal}: ${child.stderr.slice(0, 500)}`);
    assert.equal(child.status, 0, child.stderr.slice(0, 2000));
    assert.equal(child.stdout, 'ok');
    // A diagnostic is fine (MDX can fail to parse), but at most one per call.
    const diagnostics = child.stderr.split('\n').filter((line) => line.startsWith('File: ')).length;
    assert.ok(diagnostics <= 2, child.stderr.slice(0, 500));
  });
}

// A Node.js worker may have a stack of 1 MB; compileSync runs on it. The
// deepest documents must end with a result there too, not with an overflow.
test('hostile input on a worker thread with a 1 MB stack', () => {
  const deep = Object.entries(cases).filter(([name]) => /nested|markers|brackets|links in|images in|deep/.test(name));
  const documents = deep.map(([, spec]) =>
    typeof spec === 'string' ? { value: spec, filepath: 'hostile.md' } : { value: spec.value, filepath: 'hostile.mdx' });
  const worker = `
    const { Worker } = require('node:worker_threads');
    const source = 'const { parentPort, workerData } = require("node:worker_threads");' +
      'const { compileSync } = require(' + JSON.stringify(${JSON.stringify(repoRoot)}) + ');' +
      'for (const d of workerData) compileSync({ ...d, development: true, root: "" });' +
      'parentPort.postMessage("ok");';
    let input = '';
    process.stdin.on('data', (d) => (input += d));
    process.stdin.on('end', () => {
      const w = new Worker(source, { eval: true, workerData: JSON.parse(input), resourceLimits: { stackSizeMb: 1 } });
      w.on('message', (m) => process.stdout.write(m));
      w.on('error', (e) => { console.error(e); process.exit(2); });
    });
  `;
  const child = spawnSync(process.execPath, ['-e', worker], {
    input: JSON.stringify(documents),
    encoding: 'utf8',
    maxBuffer: 1 << 28,
    timeout: 300_000,
  });
  assert.ok(documents.length >= 10, `${documents.length} documents`);
  assert.equal(child.signal, null, `killed by ${child.signal}: ${child.stderr.slice(0, 500)}`);
  assert.equal(child.status, 0, child.stderr.slice(0, 2000));
  assert.equal(child.stdout, 'ok');
});

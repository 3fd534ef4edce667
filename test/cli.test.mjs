// The vellum-mdx command, run as users run it on small fixture trees.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import test from 'node:test';

import { filesBelow } from '../scripts/files.mjs';
import { markdownFiles } from './support/corpus.mjs';
import { corpusDir, repoRoot } from './support/module.mjs';

const require = createRequire(import.meta.url);
const acorn = require('acorn');
const JsxParser = acorn.Parser.extend(require('acorn-jsx')());

const bin = path.join(repoRoot, 'bin', 'vellum-mdx.js');
const fixtures = path.join(repoRoot, 'test', 'fixtures', 'cli');

function run(args, { cwd = fixtures, env = {} } = {}) {
  const child = spawnSync(process.execPath, [bin, ...args], {
    cwd,
    encoding: 'utf8',
    env: { ...process.env, ...env },
    maxBuffer: 1 << 28,
  });
  return { status: child.status, stdout: child.stdout, stderr: child.stderr };
}

const lines = (text) => text.split('\n').filter(Boolean);
const tempDir = () => fs.mkdtempSync(path.join(os.tmpdir(), 'vellum-cli-'));

// Every file below dir with a hash of its content, to see that nothing changed.
function snapshot(dir) {
  return Object.fromEntries(filesBelow(dir).map((full) => [path.relative(dir, full), createHash('sha256').update(fs.readFileSync(full)).digest('hex')]));
}

// The report lines of each fault of the faults/ tree, by file.
const faultLines = {
  'above-root.md': 'faults/above-root.md:3:5: link above the root: ../outside.md',
  'dead-fragment.md': 'faults/dead-fragment.md:3:5: dead fragment: ./target.md#nowhere (no heading or id "nowhere" on target.md)',
  'dead-link.md': 'faults/dead-link.md:3:5: dead link: ./missing.md (no page /missing under the root)',
  'frontmatter.md': 'faults/frontmatter.md:1:1: invalid YAML frontmatter',
  'unclosed.mdx': 'faults/unclosed.mdx:6:1: Expected a closing tag for `Note` (3:1) (mdx-jsx:end-tag-mismatch)',
};

test('check reports each fault with its file and place, alone and together, and exits 1', async (t) => {
  const faults = Object.keys(faultLines);
  for (const fault of faults) {
    await t.test(fault, () => {
      const others = faults.filter((f) => f !== fault);
      const r = run(['check', 'faults', '--root', 'faults', '--ignore', `{${others.join(',')}}`]);
      assert.equal(r.status, 1, r.stderr);
      const out = lines(r.stdout);
      assert.deepEqual(out.slice(0, -1), [faultLines[fault]]);
      assert.match(out.at(-1), /^2 documents checked: /);
      assert.equal(r.stderr, '');
    });
  }
  await t.test('together, grouped by file in a stable order', () => {
    const r = run(['check', 'faults', '--root', 'faults']);
    assert.equal(r.status, 1);
    const out = lines(r.stdout);
    assert.deepEqual(out.slice(0, -1), Object.values(faultLines));
    assert.equal(out.at(-1).replace(/ in [\d.]+s$/, ''), '6 documents checked: 2 failed, 1 dead link, 1 dead fragment, 1 link above the root');
  });
  await t.test('as JSON', () => {
    const r = run(['check', 'faults', '--root', 'faults', '--format', 'json']);
    assert.equal(r.status, 1);
    const report = JSON.parse(r.stdout);
    assert.deepEqual(report.summary, { documents: 6, failed: 2, deadLinks: 1, deadFragments: 1, linksAboveRoot: 1 });
    assert.deepEqual(
      report.problems.map((p) => [p.file, p.line, p.column, p.severity, p.kind]),
      [
        ['faults/above-root.md', 3, 5, 'warning', 'link-above-root'],
        ['faults/dead-fragment.md', 3, 5, 'error', 'dead-fragment'],
        ['faults/dead-link.md', 3, 5, 'error', 'dead-link'],
        ['faults/frontmatter.md', 1, 1, 'error', 'frontmatter'],
        ['faults/unclosed.mdx', 6, 1, 'error', 'parse'],
      ],
    );
    assert.equal(report.problems[2].url, './missing.md');
    assert.deepEqual([report.problems[2].endLine, report.problems[2].endColumn], [3, 37]);
  });
});

test('check on a clean tree exits 0; pages, index pages, .html links, ids and fragments resolve', () => {
  const r = run(['check', 'site', '--root', 'site']);
  assert.equal(r.stderr, '');
  assert.equal(r.status, 0, r.stdout);
  assert.deepEqual(lines(r.stdout).map((l) => l.replace(/ in [\d.]+s$/, '')), [
    '4 documents checked: 0 failed, 0 dead links, 0 dead fragments, 0 links above the root',
  ]);
});

test('check follows fragment links to pages below the root outside the directory checked', () => {
  const dir = tempDir();
  fs.mkdirSync(path.join(dir, 'part'));
  fs.writeFileSync(path.join(dir, 'other.md'), '# Other\n\n## Kept\n');
  fs.writeFileSync(path.join(dir, 'part', 'page.md'), '[good](/other#kept) [bad](/other#gone) [page](/other)\n');
  const r = run(['check', path.join(dir, 'part'), '--root', dir], { cwd: dir });
  assert.equal(r.status, 1);
  assert.deepEqual(lines(r.stdout).slice(0, -1), ['part/page.md:1:21: dead fragment: /other#gone (no heading or id "gone" on other.md)']);
});

test('columns count characters, not bytes', () => {
  const dir = tempDir();
  fs.writeFileSync(path.join(dir, 'page.md'), '# Thé\n\nÉté — [x](./nope.md)\n');
  const r = run(['check', dir, '--root', dir], { cwd: dir });
  assert.equal(lines(r.stdout)[0], 'page.md:3:7: dead link: ./nope.md (no page /nope under the root)');
});

test('compile counts failures in the summary and the exit status', () => {
  const clean = run(['compile', 'site', '--root', 'site']);
  assert.equal(clean.status, 0, clean.stderr);
  assert.equal(clean.stderr, '');
  const out = lines(clean.stdout);
  assert.equal(out.length, 5);
  assert.match(out[0], /^site\/faq\.mdx: title "FAQ", 1 toc, 5 links, languages \[\], frontmatter 2 bytes, html \d+ bytes, code \d+ bytes$/);
  assert.match(out.at(-1), /^4 compiled, 0 failed, 0 warnings in [\d.]+s$/);

  const broken = run(['compile', 'faults', '--root', 'faults']);
  assert.equal(broken.status, 1);
  assert.deepEqual(lines(broken.stderr), [faultLines['above-root.md'], faultLines['frontmatter.md'], faultLines['unclosed.mdx']]);
  assert.match(lines(broken.stdout).at(-1), /^4 compiled, 2 failed, 1 warning in /);
  // A failed document has no summary line.
  assert.ok(!broken.stdout.includes('unclosed.mdx'));
});

test('compile --out writes a module and a .json per document below the output directory, and nothing else', () => {
  const out = tempDir();
  const before = snapshot(fixtures);
  const r = run(['compile', 'site', 'faults', '--root', '.', '--out', out]);
  assert.equal(r.status, 1, r.stderr);  // faults/ holds two documents that fail
  assert.deepEqual(snapshot(fixtures), before, 'the input tree is unchanged');

  const written = Object.keys(snapshot(out)).sort();
  assert.deepEqual(written, [
    'faults/above-root.js', 'faults/above-root.json', 'faults/dead-fragment.js', 'faults/dead-fragment.json',
    'faults/dead-link.js', 'faults/dead-link.json', 'faults/target.js', 'faults/target.json',
    'site/api/index.js', 'site/api/index.json', 'site/faq.js', 'site/faq.json',
    'site/guide/setup.js', 'site/guide/setup.json', 'site/index.js', 'site/index.json',
  ]);
  for (const file of written.filter((f) => f.endsWith('.js'))) {
    const program = JsxParser.parse(fs.readFileSync(path.join(out, file), 'utf8'), { ecmaVersion: 2022, sourceType: 'module' });
    assert.ok(program.body.some((node) => node.type === 'ExportDefaultDeclaration'), file);
  }
  const setup = JSON.parse(fs.readFileSync(path.join(out, 'site/guide/setup.json'), 'utf8'));
  assert.deepEqual(Object.keys(setup), ['links', 'html', 'title', 'toc', 'languages', 'frontmatter']);
  assert.deepEqual(setup.frontmatter, { title: 'Setup' });
  assert.deepEqual(setup.toc, [{ text: 'Install', id: 'install', depth: 2 }]);
  assert.ok(setup.links.includes('/site/index#top'));
});

test('compile --out refuses places it must not write to, before writing anything', async (t) => {
  const cases = [
    { what: 'inside the input tree', args: ['compile', 'site', '--root', 'site', '--out', 'site/build'], message: /^vellum-mdx compile: --out site\/build lies inside the input site; / },
    { what: 'the input tree itself', args: ['compile', 'site', '--root', 'site', '--out', 'site'], message: /lies inside the input site/ },
    { what: 'beside a file given by name', args: ['compile', 'site/index.md', '--root', 'site', '--out', 'site/out'], message: /lies inside the input site/ },
    { what: 'a document outside the root', args: ['compile', 'site', '--root', 'site/guide', '--out', '../../../../tmp/x'], message: /^vellum-mdx compile: --out mirrors the tree below --root, and site\/faq\.mdx is not below site\/guide\n$/ },
  ];
  for (const c of cases) {
    await t.test(c.what, () => {
      const before = snapshot(fixtures);
      const r = run(c.args);
      assert.equal(r.status, 2);
      assert.match(r.stderr, c.message);
      assert.ok(!r.stderr.includes('    at '), 'no stack trace');
      assert.deepEqual(snapshot(fixtures), before);
    });
  }
  await t.test('two documents that would share an output', () => {
    const dir = tempDir();
    fs.writeFileSync(path.join(dir, 'a.md'), '# A\n');
    fs.writeFileSync(path.join(dir, 'a.mdx'), '# A\n');
    const out = path.join(tempDir(), 'out');
    const r = run(['compile', dir, '--root', dir, '--out', out], { cwd: dir });
    assert.equal(r.status, 2);
    assert.match(r.stderr, /a\.md and a\.mdx would both be written to /);
    assert.ok(!fs.existsSync(out));
  });
});

test('compile --json prints one parseable line per document, in order', () => {
  const r = run(['compile', 'faults', '--root', 'faults', '--json']);
  assert.equal(r.status, 1);
  assert.equal(r.stderr, '');
  const entries = lines(r.stdout).map((line) => JSON.parse(line));
  assert.deepEqual(entries.map((e) => [e.file, e.failed]), [
    ['faults/above-root.md', false], ['faults/dead-fragment.md', false], ['faults/dead-link.md', false],
    ['faults/frontmatter.md', true], ['faults/target.md', false], ['faults/unclosed.mdx', true],
  ]);
  assert.equal(entries[3].result, null);
  assert.equal(entries[0].result.title, 'Above');
  assert.deepEqual(entries[0].problems.map((p) => [p.kind, p.line, p.column, p.url]), [['link-above-root', 3, 5, '../outside.md']]);
  assert.deepEqual(Object.keys(entries[4].result), ['code', 'links', 'html', 'title', 'toc', 'languages', 'frontmatter']);
});

test('directories are walked without node_modules and dot-folders, and --ignore skips what it matches', () => {
  const dir = tempDir();
  const write = (file, text = '# Page\n\n[dead](./nope.md)\n') => {
    fs.mkdirSync(path.dirname(path.join(dir, file)), { recursive: true });
    fs.writeFileSync(path.join(dir, file), text);
  };
  write('a.md');
  write('node_modules/pkg/readme.md');
  write('.vitepress/cache.md');
  write('drafts/b.md');
  write('guide/drafts/c.mdx');
  write('guide/d.draft.md');
  write('guide/e.md');
  write('notes.txt');
  const files = (args) => lines(run(['compile', '.', '--root', '.', ...args], { cwd: dir }).stdout).slice(0, -1).map((l) => l.split(':')[0]);
  assert.deepEqual(files([]), ['a.md', 'drafts/b.md', 'guide/d.draft.md', 'guide/e.md', 'guide/drafts/c.mdx']);
  assert.deepEqual(files(['--ignore', 'drafts']), ['a.md', 'guide/d.draft.md', 'guide/e.md']);
  assert.deepEqual(files(['--ignore', '*.draft.md', '--ignore', 'guide/drafts/']), ['a.md', 'drafts/b.md', 'guide/e.md']);
  assert.deepEqual(files(['--ignore', 'guide/**']), ['a.md', 'drafts/b.md']);
  assert.deepEqual(files(['--ignore=/drafts/*.md']), ['a.md', 'guide/d.draft.md', 'guide/e.md', 'guide/drafts/c.mdx']);
});

test('mistakes in the command line print a message and the usage line, exit 2, and show no stack trace', async (t) => {
  const cases = [
    [[], /^vellum-mdx: no command given\nusage: vellum-mdx <compile\|check>/],
    [['build'], /^vellum-mdx: unknown command build\n/],
    [['--frobnicate'], /^vellum-mdx: unknown option --frobnicate\n/],
    [['compile', 'site', '--root', 'site', '--fast'], /^vellum-mdx compile: unknown option --fast\nusage: vellum-mdx compile </],
    [['compile', 'site'], /^vellum-mdx compile: --root DIR is required\n/],
    [['check', 'site', '--root'], /^vellum-mdx check: --root needs a value\nusage: vellum-mdx check </],
    [['check', '--root', 'site'], /^vellum-mdx check: no directory given\n/],
    [['check', 'site', 'faults', '--root', 'site'], /^vellum-mdx check: one directory, not several\n/],
    [['check', 'site', '--root', 'site', '--format', 'xml'], /^vellum-mdx check: --format is text or json, not xml\n/],
    [['check', 'site', '--root', 'site', '--development'], /^vellum-mdx check: unknown option --development\n/],
    [['compile', 'site', '--root', 'site', '--development=yes'], /^vellum-mdx compile: --development takes no value\n/],
    [['compile', 'site', '--root', 'nowhere'], /^vellum-mdx: root nowhere does not exist\n$/],
    [['compile', 'site/index.md', '--root', 'site/index.md'], /^vellum-mdx: root site\/index\.md is not a directory\n$/],
    [['compile', 'missing', '--root', 'site'], /^vellum-mdx: input missing does not exist\n$/],
    [['check', 'site/index.md', '--root', 'site'], /^vellum-mdx: directory site\/index\.md is not a directory\n$/],
    [['compile', 'package.json', '--root', '.'], /^vellum-mdx: package\.json is not a \.md or \.mdx file\n$/],
  ];
  for (const [args, message] of cases) {
    await t.test(args.join(' ') || '(nothing)', () => {
      const r = run(args, { cwd: args.includes('package.json') ? repoRoot : fixtures });
      assert.equal(r.status, 2, r.stderr);
      assert.match(r.stderr, message);
      assert.ok(!r.stderr.includes('    at '), r.stderr);
      assert.equal(r.stdout, '');
    });
  }
});

test('an input that cannot be read is a clear error; a document that cannot be read fails', async (t) => {
  const dir = tempDir();
  fs.symlinkSync('loop.md', path.join(dir, 'loop.md'));
  const r = run(['compile', 'loop.md', '--root', '.'], { cwd: dir });
  assert.equal(r.status, 2);
  assert.match(r.stderr, /^vellum-mdx: cannot read input loop\.md: /);
  assert.ok(!r.stderr.includes('    at '));

  await t.test('a document without read permission', (t2) => {
    if (process.getuid && process.getuid() === 0) {
      t2.skip('root reads every file');
      return;
    }
    fs.writeFileSync(path.join(dir, 'secret.md'), '# Secret\n');
    fs.chmodSync(path.join(dir, 'secret.md'), 0o000);
    const c = run(['compile', 'secret.md', '--root', '.'], { cwd: dir });
    assert.equal(c.status, 1);
    assert.match(c.stderr, /^secret\.md: cannot read the file: EACCES/);
  });
});

// As with | head: the reader closes the pipe after the first chunk, with far
// more output to come than a pipe holds.
test('a reader that stops early ends the command quietly, with status 0', async (t) => {
  const dir = tempDir();
  t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
  for (let i = 0; i < 300; i++) fs.writeFileSync(path.join(dir, `page-${i}.md`), `# Page ${i}\n\n${'Some *text* and a [link](./next.md).\n\n'.repeat(20)}`);
  const child = spawn(process.execPath, [bin, 'compile', '.', '--root', '.', '--json'], { cwd: dir, stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  child.stdout.once('data', () => child.stdout.destroy());
  const [status, signal] = await new Promise((resolve) => child.on('close', (...end) => resolve(end)));
  assert.deepEqual({ status, signal, stderr }, { status: 0, signal: null, stderr: '' });
});

// The README's first command, and the check, as a new user runs them once
// npm install is done: the example documents are clean.
test('npx vellum-mdx compiles and checks the example documents cleanly', () => {
  const cases = [
    ['compile', /^4 compiled, 0 failed, 0 warnings in [\d.]+s\n$/m],
    ['check', /^4 documents checked: 0 failed, 0 dead links, 0 dead fragments, 0 links above the root in [\d.]+s\n$/],
  ];
  for (const [command, summary] of cases) {
    const r = spawnSync('npx', ['--no-install', 'vellum-mdx', command, 'examples/docs', '--root', 'examples/docs'], { cwd: repoRoot, encoding: 'utf8', env: { ...process.env, CI: 'true' } });
    assert.equal(r.status, 0, `${command}: ${r.stdout}${r.stderr}`);
    assert.equal(r.stderr, '', command);
    assert.match(r.stdout, summary, command);
  }
});

test('--help and --version exit 0', () => {
  for (const args of [['--help'], ['-h'], ['help'], ['compile', '--help'], ['check', 'site', '-h']]) {
    const r = run(args);
    assert.equal(r.status, 0, args.join(' '));
    assert.match(r.stdout, /usage: vellum-mdx compile .*\n[\s\S]*usage: vellum-mdx check /);
  }
  const version = run(['--version']);
  assert.equal(version.status, 0);
  assert.equal(version.stdout, `${require(path.join(repoRoot, 'package.json')).version}\n`);
});

test('on a terminal the progress bar shows done/total, the file and the time; elsewhere there is none', (t) => {
  const python = spawnSync('python3', ['-c', 'import pty'], { encoding: 'utf8' });
  if (python.status !== 0) {
    t.skip('python3 with its pty module is not available');
    return;
  }
  // A pseudo-terminal around the command, as an interactive shell gives it.
  const script = `
import os, pty, sys
pid, fd = pty.fork()
if pid == 0:
    os.execv(sys.argv[1], sys.argv[1:])
out = b''
while True:
    try:
        chunk = os.read(fd, 65536)
    except OSError:
        break
    if not chunk:
        break
    out += chunk
_, status = os.waitpid(pid, 0)
sys.stdout.buffer.write(out)
sys.exit(os.waitstatus_to_exitcode(status))
`;
  const env = { ...process.env };
  delete env.CI;
  const tty = spawnSync('python3', ['-c', script, process.execPath, bin, 'compile', 'faults', '--root', 'faults'], { cwd: fixtures, env, encoding: 'utf8' });
  assert.equal(tty.status, 1, tty.stdout);
  assert.match(tty.stdout, /\r\[[#-]{20}\] \d\/6 [\d.]+s faults\/\S+\.mdx?\x1b\[K/);
  assert.match(tty.stdout, /\r\[#{20}\] 6\/6 [\d.]+s /);
  // Problems print above the bar, and the bar is gone at the end.
  assert.match(tty.stdout, /\r\x1b\[Kfaults\/above-root\.md:3:5: link above the root/);
  assert.match(tty.stdout, /\r\x1b\[K4 compiled, 2 failed, 1 warning in [\d.]+s\r\n$/);
  assert.ok(!tty.stdout.includes('faults/target.md: title'), 'no summary lines under the bar');

  const plain = run(['compile', 'faults', '--root', 'faults'], { env: { CI: '' } });
  assert.ok(!/[\r\x1b]/.test(plain.stdout + plain.stderr));
});

test('the check on the corpus finishes, reports in its format, and reports every link above the root', (t) => {
  if (!fs.existsSync(corpusDir)) {
    t.skip('corpus not found');
    return;
  }
  const { compileReportSync } = require(path.join(repoRoot, 'tooling.js'));
  const aboveRoot = (root) =>
    markdownFiles(root)
      .map((f) => compileReportSync({ value: fs.readFileSync(f, 'utf8'), filepath: f, development: false, root }).problems.filter((p) => p.source === 'link').length)
      .reduce((a, b) => a + b, 0);
  const format = /^[^:]+\.mdx?:\d+:\d+: (dead link: |dead fragment: |link above the root: |\S)/;
  // The whole corpus under its own root, and the book under the book's root
  // (its links into the standard library's documentation climb above it).
  for (const dir of [corpusDir, path.join(corpusDir, 'md', 'rust-book')]) {
    const r = run(['check', dir, '--root', dir], { cwd: corpusDir });
    assert.equal(r.status, 1, r.stderr);
    assert.equal(r.stderr, '');
    const out = lines(r.stdout);
    const summary = out.pop();
    for (const line of out) assert.match(line, format);
    const reported = out.filter((l) => l.includes(': link above the root: ')).length;
    assert.equal(reported, aboveRoot(dir));
    const [, documents] = /^(\d+) documents checked/.exec(summary);
    assert.ok(Number(documents) > 100);
    t.diagnostic(`vellum-mdx check ${path.relative(path.dirname(corpusDir), dir)} --root ${path.relative(path.dirname(corpusDir), dir)}: ${summary}`);
    t.diagnostic(out.join('\n'));
  }
});

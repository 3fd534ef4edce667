// The package as a user's project gets it: `npm run package` makes the package
// tarball and the platform package with the prebuilt modules; both install
// into a fresh project with npm, nothing is built at install time, and each
// bundler's plugin bundles the fixture site there. The prebuilt modules also
// load under an older glibc than this machine's (a Debian 11 root, entered
// with chroot) and compile pages there exactly as the tested build does.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { chmodSync, copyFileSync, cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, renameSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { ensureDebianRoot, suite } from '../scripts/debian-root.mjs';
import { onPath } from '../scripts/host.mjs';
import { newer } from '../scripts/linkage.mjs';
import { buildDir, repoRoot } from './support/module.mjs';
import { assertRendered, expectedPages, siteDir } from './support/site.mjs';

const supported = process.platform === 'linux' && process.arch === 'x64' && !existsSync('/lib/ld-musl-x86_64.so.1');
// A sanitizer build links its runtimes dynamically and is no module to ship.
const sanitized = (() => {
  try {
    return /^VELLUM_SANITIZE:BOOL=ON$/m.test(readFileSync(path.join(buildDir, 'CMakeCache.txt'), 'utf8'));
  } catch {
    return false;
  }
})();
// The prebuilt modules are compiled against the Debian root's C library (made
// once, then cached: about a minute, or a notice where it cannot be made).
const debian = supported && !sanitized ? ensureDebianRoot({ log: (line) => console.log(`# ${line}`) }) : {};
const skip = !supported
  ? 'the prebuilt platform package is made on Linux x64 with glibc only'
  : sanitized
    ? 'a sanitizer build is not packaged'
    : !debian.root
      ? `no Debian ${suite} root to compile the prebuilt modules against: ${debian.reason}`
      : false;
if (skip) console.log(`# package test skipped: ${skip}`);
const chrootSkip = skip || (process.getuid() !== 0 ? 'entering the Debian root with chroot needs root' : false);
if (!skip && chrootSkip) console.log(`# older-glibc test skipped: ${chrootSkip}`);

let project;
let tarballs;

function run(command, args, options = {}) {
  const result = spawnSync(command, args, { encoding: 'utf8', ...options });
  assert.equal(result.status, 0, `${command} ${args.join(' ')}:\n${result.stdout}\n${result.stderr}`);
  return result;
}

// The same versions as the repository's own, so that npm takes them from its cache.
const installed = (name) => `${name}@${JSON.parse(readFileSync(path.join(repoRoot, 'node_modules', name, 'package.json'), 'utf8')).version}`;

before(() => {
  if (skip) return;
  tarballs = run(process.execPath, [path.join(repoRoot, 'scripts', 'package.mjs')], { cwd: repoRoot })
    .stdout.split('\n')
    .filter((line) => line.endsWith('.tgz'))
    .map((line) => path.resolve(repoRoot, line));
  assert.equal(tarballs.length, 2);
  project = mkdtempSync(path.join(os.tmpdir(), 'vellum-consumer-'));
  writeFileSync(path.join(project, 'package.json'), JSON.stringify({ name: 'consumer', private: true, type: 'module' }));
  // --ignore-scripts: what npm does with a dependency whose install script the user has not approved.
  const env = { ...process.env };
  delete env.VELLUM_BUILD_DIR;
  run('npm', ['install', '--ignore-scripts', '--prefer-offline', '--no-audit', '--no-fund', ...tarballs, ...['react', 'react-dom', 'esbuild', 'vite', 'webpack', '@rspack/core'].map(installed)], { cwd: project, env });
  cpSync(siteDir, path.join(project, 'site'), { recursive: true });
  for (const file of ['bundle.mjs', 'jsx-loader.cjs']) cpSync(path.join(repoRoot, 'test', 'support', file), path.join(project, file));
});

after(() => {
  if (project) rmSync(project, { recursive: true, force: true });
});

// Runs node in the project without the test run's build directory override.
function node(args) {
  const env = { ...process.env };
  delete env.VELLUM_BUILD_DIR;
  return run(process.execPath, args, { cwd: project, env });
}

test('the installed package loads its prebuilt modules, built nothing, and its install script keeps it so', { skip }, () => {
  const loaded = node(['-e', "require('vellum-mdx'); require('vellum-mdx/tooling'); console.log(JSON.stringify(Object.keys(require.cache).filter((f) => f.endsWith('.node'))))"]);
  const prebuilt = path.join(project, 'node_modules', 'vellum-mdx-linux-x64-gnu');
  assert.deepEqual(JSON.parse(loaded.stdout), [path.join(prebuilt, 'vellum_mdx.node'), path.join(prebuilt, 'vellum_mdx_tooling.node')]);
  assert.equal(existsSync(path.join(project, 'node_modules', 'vellum-mdx', 'build')), false);
  const manifest = JSON.parse(readFileSync(path.join(project, 'node_modules', 'vellum-mdx', 'package.json'), 'utf8'));
  assert.deepEqual(manifest.optionalDependencies, { 'vellum-mdx-linux-x64-gnu': manifest.version });

  // Once the user approves the install script, it finds the prebuilt modules and builds nothing.
  const rebuilt = run('npm', ['rebuild', 'vellum-mdx', '--foreground-scripts'], { cwd: project });
  assert.doesNotMatch(rebuilt.stdout + rebuilt.stderr, /cmake|ninja|Building/i);
  assert.equal(existsSync(path.join(project, 'node_modules', 'vellum-mdx', 'build')), false);

  const esm = node(['--input-type=module', '-e', "import { compile, compileSync } from 'vellum-mdx'; console.log(typeof compile, compileSync({ value: '# Hi', filepath: '/d/a.md', development: false, root: '/d' }).title)"]);
  assert.equal(esm.stdout, 'function Hi\n');
});

// Runs fn with the platform package moved out of the project, as on a system it does not fit.
function withoutPrebuilt(fn) {
  const prebuilt = path.join(project, 'node_modules', 'vellum-mdx-linux-x64-gnu');
  renameSync(prebuilt, `${prebuilt}.away`);
  try {
    return fn();
  } finally {
    renameSync(`${prebuilt}.away`, prebuilt);
  }
}

const installScript = () => path.join(project, 'node_modules', 'vellum-mdx', 'scripts', 'build.mjs');

test('where no prebuilt module fits, the install script prints the command for missing build tools and installs nothing', { skip }, () => {
  withoutPrebuilt(() => {
    // A PATH with a shell and stand-ins for apt-get and sudo that note being run, and no build tools.
    const bin = path.join(project, 'bin');
    const log = path.join(project, 'ran.log');
    mkdirSync(bin);
    symlinkSync('/bin/sh', path.join(bin, 'sh'));
    for (const name of ['apt-get', 'sudo']) {
      writeFileSync(path.join(bin, name), `#!/bin/sh\necho ${name} "$@" >> ${log}\n`);
      chmodSync(path.join(bin, name), 0o755);
    }
    const result = spawnSync(process.execPath, [installScript()], {
      cwd: project,
      env: { PATH: bin, HOME: project },
      encoding: 'utf8',
    });
    assert.equal(result.status, 1, result.stderr);
    assert.equal(result.stdout, '');
    assert.match(result.stderr, /cannot build the native module: cmake, ninja-build, g\+\+, pkg-config missing\. Install them \(Debian or Ubuntu: sudo apt-get install cmake ninja-build g\+\+ pkg-config\)/);
    assert.equal(existsSync(log), false, 'apt-get or sudo ran');
    assert.equal(existsSync(path.join(project, 'node_modules', 'vellum-mdx', 'build')), false);
  });
});

// The source build from the files the package ships: CMake configures it for
// real; a stand-in notes the build step instead of compiling for a minute.
test('where no prebuilt module fits and the build tools are there, the install script configures the source build of the Node modules', { skip }, () => {
  const installed = path.join(project, 'node_modules', 'vellum-mdx');
  const bin = path.join(project, 'cmake-bin');
  const log = path.join(project, 'cmake-build.log');
  mkdirSync(bin);
  const cmake = onPath('cmake');
  writeFileSync(path.join(bin, 'cmake'), `#!/bin/sh\nif [ "$1" = --build ]; then echo "$@" >> ${log}; exit 0; fi\nexec ${cmake} "$@"\n`);
  chmodSync(path.join(bin, 'cmake'), 0o755);
  try {
    const result = withoutPrebuilt(() =>
      spawnSync(process.execPath, [installScript()], { cwd: project, env: { ...process.env, PATH: `${bin}:${process.env.PATH}` }, encoding: 'utf8' }));
    assert.equal(result.status, 0, `${result.stdout}${result.stderr}`);
    assert.equal(result.stdout + result.stderr, '', 'the install script stays quiet');
    assert.match(readFileSync(log, 'utf8'), /^--build \S+\/vellum-mdx\/build --parallel \d+ --target vellum_mdx vellum_mdx_tooling\n$/);
  } finally {
    rmSync(path.join(installed, 'build'), { recursive: true, force: true });
  }
});

for (const bundler of ['esbuild', 'vite', 'webpack', 'rspack']) {
  test(`${bundler} bundles the fixture site in the project`, { skip }, () => {
    const outDir = path.join(project, 'out', bundler);
    const result = JSON.parse(node(['bundle.mjs', bundler, 'site/app.jsx', outDir, 'site/docs']).stdout);
    assert.deepEqual(result.errors, []);
    assertRendered(result.html, outDir);
    assert.deepEqual(result.pages, expectedPages);
  });
}

// Pages that take the paths where the C library and the C++ runtime matter:
// numbers printed and parsed, YAML, Unicode, and parse errors, which unwind
// through the system's libgcc_s.
function pagesToCompile() {
  const docs = path.join(siteDir, 'docs');
  const page = (file, value) => ({ value, filepath: path.join('/site/docs', file), development: file.startsWith('dev'), root: '/site/docs' });
  return [
    ...readdirSync(docs).filter((file) => /\.mdx?$/.test(file)).map((file) => page(file, readFileSync(path.join(docs, file), 'utf8'))),
    page('numbers.mdx', '---\nratio: 0.1\nbig: 1e21\nwhen: 2024-01-02\nname: Ünïcödé ✓\n---\n# Numbers {0.1 + 0.2}\n\nexport const n = [1e21, 5e-324, 0x1F, 1_000.5]\n\n:::tip[Note]\nSee [up](../../outside.md).\n:::\n'),
    page('dev-broken.mdx', '# Broken\n\n{1 +}\n\nexport const x = (;\n\n<Missing />\n'),
    page('bad-yaml.md', '---\nkey: [unclosed\n---\n# Bad\n'),
  ];
}

// Compiles the pages with the installed package as a user's program does and
// prints what came back, with the glibc it ran on and the modules it loaded.
const checkScript = `
const { compile, compileSync } = require('vellum-mdx');
const { compileReportSync } = require('vellum-mdx/tooling');
const pages = require('./pages.json');
const attempt = (f) => { try { return f(); } catch (error) { return { threw: error.message }; } };
(async () => {
  const output = {
    glibc: process.report.getReport().header.glibcVersionRuntime,
    loaded: Object.keys(require.cache).filter((file) => file.endsWith('.node')),
    sync: pages.map((page) => attempt(() => compileSync(page))),
    async: await Promise.all(pages.map((page) => compile(page).catch((error) => ({ threw: error.message })))),
    reports: pages.map((page) => compileReportSync(page)),
  };
  require('fs').writeFileSync(require('path').join(__dirname, 'output.json'), JSON.stringify(output));
})();
`;

// Runs the check script in dir with this machine's node, or inside the Debian
// root; returns what it wrote and its output (where the main module reports
// problems).
function check(dir, { chrootTo, env = {} } = {}) {
  writeFileSync(path.join(dir, 'check.js'), checkScript);
  writeFileSync(path.join(dir, 'pages.json'), JSON.stringify(pagesToCompile()));
  const options = { env: { PATH: '/usr/sbin:/usr/bin:/sbin:/bin', HOME: '/tmp', ...env }, maxBuffer: 64 << 20 };
  let result;
  if (chrootTo) {
    // This machine's node: Debian 11's own is too old for the package's JavaScript.
    copyFileSync(process.execPath, path.join(dir, 'node'));
    chmodSync(path.join(dir, 'node'), 0o755);
    const inside = `/${path.relative(chrootTo, dir)}`;
    result = run('chroot', [chrootTo, `${inside}/node`, `${inside}/check.js`], options);
  } else {
    result = run(process.execPath, [path.join(dir, 'check.js')], options);
  }
  return { ...JSON.parse(readFileSync(path.join(dir, 'output.json'), 'utf8')), stdout: result.stdout, stderr: result.stderr };
}

test(`the prebuilt modules load under Debian ${suite}'s older glibc and compile pages as the tested build does`, { skip: chrootSkip }, () => {
  // The expected results: the modules this test run built, on this machine.
  const host = mkdtempSync(path.join(os.tmpdir(), 'vellum-check-'));
  const dir = mkdtempSync(path.join(debian.root, 'tmp', 'vellum-'));
  try {
    mkdirSync(path.join(host, 'node_modules'));
    symlinkSync(repoRoot, path.join(host, 'node_modules', 'vellum-mdx'));
    const wanted = check(host, { env: { VELLUM_BUILD_DIR: buildDir } });
    assert.equal(wanted.loaded.length, 2);
    assert.ok(wanted.reports.some((report) => report.problems.some((problem) => problem.severity === 'error')), 'a page fails to parse');
    assert.ok(wanted.sync.some((result) => result.threw), 'a page fails');

    for (const tarball of tarballs) {
      const name = path.basename(tarball).replace(/-\d+\.\d+\.\d+\.tgz$/, '');
      mkdirSync(path.join(dir, 'node_modules', name), { recursive: true });
      run('tar', ['-xzf', tarball, '-C', path.join(dir, 'node_modules', name), '--strip-components=1']);
    }
    const got = check(dir, { chrootTo: debian.root });

    assert.ok(newer(wanted.glibc, got.glibc), `ran on glibc ${got.glibc}, not older than this machine's ${wanted.glibc}`);
    const prebuilt = `/${path.relative(debian.root, dir)}/node_modules/vellum-mdx-linux-x64-gnu`;
    assert.deepEqual(got.loaded, [`${prebuilt}/vellum_mdx.node`, `${prebuilt}/vellum_mdx_tooling.node`]);
    for (const key of ['sync', 'async', 'reports', 'stdout', 'stderr']) assert.deepEqual(got[key], wanted[key], key);
  } finally {
    rmSync(dir, { recursive: true, force: true });
    rmSync(host, { recursive: true, force: true });
  }
});

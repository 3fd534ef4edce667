// The package as a user's project gets it: `npm run package` makes the package
// tarball and the platform package with the prebuilt modules; both install
// into a fresh project with npm, nothing is built at install time, and each
// bundler's plugin bundles the fixture site there.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { chmodSync, cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, renameSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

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
const skip = !supported ? 'the prebuilt platform package is made on Linux x64 with glibc only' : sanitized ? 'a sanitizer build is not packaged' : false;
if (skip) console.log(`# package test skipped: ${skip}`);

let project;

function run(command, args, options = {}) {
  const result = spawnSync(command, args, { encoding: 'utf8', ...options });
  assert.equal(result.status, 0, `${command} ${args.join(' ')}:\n${result.stdout}\n${result.stderr}`);
  return result;
}

// The same versions as the repository's own, so that npm takes them from its cache.
const installed = (name) => `${name}@${JSON.parse(readFileSync(path.join(repoRoot, 'node_modules', name, 'package.json'), 'utf8')).version}`;

before(() => {
  if (skip) return;
  const tarballs = run(process.execPath, [path.join(repoRoot, 'scripts', 'package.mjs')], { cwd: repoRoot })
    .stdout.split('\n')
    .filter((line) => line.endsWith('.tgz'))
    .map((line) => path.resolve(repoRoot, line));
  assert.equal(tarballs.length, 2);
  project = mkdtempSync(path.join(os.tmpdir(), 'vellum-consumer-'));
  writeFileSync(path.join(project, 'package.json'), JSON.stringify({ name: 'consumer', private: true, type: 'module' }));
  // --ignore-scripts: what npm does with a dependency whose install script the user has not approved.
  const env = { ...process.env };
  delete env.VELLUM_BUILD_DIR;
  run('npm', ['install', '--ignore-scripts', '--prefer-offline', '--no-audit', '--no-fund', ...tarballs, ...['react', 'react-dom', 'esbuild', 'vite', 'webpack'].map(installed)], { cwd: project, env });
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

test('where no prebuilt module fits, the install script prints the command for missing build tools and installs nothing', { skip }, () => {
  const prebuilt = path.join(project, 'node_modules', 'vellum-mdx-linux-x64-gnu');
  renameSync(prebuilt, `${prebuilt}.away`);
  try {
    // A PATH with a shell and stand-ins for apt-get and sudo that note being run, and no build tools.
    const bin = path.join(project, 'bin');
    const log = path.join(project, 'ran.log');
    mkdirSync(bin);
    symlinkSync('/bin/sh', path.join(bin, 'sh'));
    for (const name of ['apt-get', 'sudo']) {
      writeFileSync(path.join(bin, name), `#!/bin/sh\necho ${name} "$@" >> ${log}\n`);
      chmodSync(path.join(bin, name), 0o755);
    }
    const result = spawnSync(process.execPath, [path.join(project, 'node_modules', 'vellum-mdx', 'scripts', 'build.mjs')], {
      cwd: project,
      env: { PATH: bin, HOME: project },
      encoding: 'utf8',
    });
    assert.equal(result.status, 1, result.stderr);
    assert.equal(result.stdout, '');
    assert.match(result.stderr, /cannot build the native module: cmake, ninja-build, g\+\+, pkg-config missing\. Install them \(Debian or Ubuntu: sudo apt-get install cmake ninja-build g\+\+ pkg-config\)/);
    assert.equal(existsSync(log), false, 'apt-get or sudo ran');
    assert.equal(existsSync(path.join(project, 'node_modules', 'vellum-mdx', 'build')), false);
  } finally {
    renameSync(`${prebuilt}.away`, prebuilt);
  }
});

for (const bundler of ['esbuild', 'vite', 'webpack']) {
  test(`${bundler} bundles the fixture site in the project`, { skip }, () => {
    const outDir = path.join(project, 'out', bundler);
    const result = JSON.parse(node(['bundle.mjs', bundler, 'site/app.jsx', outDir, 'site/docs']).stdout);
    assert.deepEqual(result.errors, []);
    assertRendered(result.html, outDir);
    assert.deepEqual(result.pages, expectedPages);
  });
}

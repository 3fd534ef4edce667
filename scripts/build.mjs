#!/usr/bin/env node
// Builds the native module (and, where GoogleTest is present, the C++ units and
// tools) into build/. Runs on `npm install`. Installs the Debian packages the
// build needs when they are missing and the machine allows it. Installed as a
// dependency of another project, it builds the Node modules alone and
// installs nothing (see buildAsDependency).
import { spawnSync } from 'node:child_process';
import { existsSync, lstatSync, mkdirSync, readdirSync, symlinkSync, unlinkSync } from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';

import { aptGet, aptInstall, buildDir, cores, definedTargets, onPath, root } from './host.mjs';

const wantTests = process.argv.includes('--tests');
// --bench: also the speed anchors of `npm run bench` (cmark-gfm and md4c),
// installed when missing and permitted; the bench reports null without them.
const wantBench = process.argv.includes('--bench');
// --fuzz: also clang and its runtime (libFuzzer, the sanitizers) for `npm run fuzz`.
const wantFuzz = process.argv.includes('--fuzz');

function run(command, args, options = {}) {
  const result = spawnSync(command, args, { stdio: 'inherit', cwd: root, ...options });
  if (result.error) return { ok: false, message: result.error.message };
  return { ok: result.status === 0, message: `${command} exited with ${result.status}` };
}

const has = (command) => onPath(command) !== null;

// Debian packages the build relies on, with a probe telling whether each is there.
const requirements = [
  { pkg: 'cmake', present: () => has('cmake') },
  { pkg: 'ninja-build', present: () => has('ninja') },
  { pkg: 'g++', present: () => has('c++') || has('g++') },
  { pkg: 'pkg-config', present: () => has('pkg-config') },
  { pkg: 'libyaml-dev', present: () => existsSync('/usr/include/yaml.h') },
  { pkg: 'libgtest-dev', present: () => existsSync('/usr/include/gtest/gtest.h'), forTests: true },
  { pkg: 'libcmark-gfm-dev', present: () => existsSync('/usr/include/cmark-gfm.h'), forBench: true },
  { pkg: 'libcmark-gfm-extensions-dev', present: () => existsSync('/usr/include/cmark-gfm-core-extensions.h'), forBench: true },
  { pkg: 'libmd4c-dev', present: () => existsSync('/usr/include/md4c.h'), forBench: true },
  { pkg: 'libmd4c-html0-dev', present: () => existsSync('/usr/include/md4c-html.h'), forBench: true },
  { pkg: 'clang', present: () => has('clang++'), forFuzz: true },
  { pkg: 'libclang-rt-14-dev', present: hasLibFuzzer, forFuzz: true },
];

// libFuzzer's runtime, in the directory of any installed clang version.
function hasLibFuzzer() {
  const llvm = '/usr/lib';
  try {
    return readdirSync(llvm).some((dir) => {
      if (!dir.startsWith('llvm-')) return false;
      const base = path.join(llvm, dir, 'lib', 'clang');
      return existsSync(base) && readdirSync(base).some((v) => existsSync(path.join(base, v, 'lib', 'linux', `libclang_rt.fuzzer-${os.arch() === 'arm64' ? 'aarch64' : 'x86_64'}.a`)));
    });
  } catch {
    return false;
  }
}

// Installs what is missing; returns whether anything was installed. Missing
// anchors only warn: the benchmark runs without them.
function ensurePackages() {
  const wanted = (r) => (r.forBench ? wantBench : r.forFuzz ? wantFuzz : wantTests || !r.forTests || process.env.CI);
  const missing = requirements.filter((r) => wanted(r) && !r.present());
  if (missing.length === 0) return false;
  const names = missing.map((r) => r.pkg);
  const optional = missing.every((r) => r.forBench);
  const giveUp = (message) => {
    console.error(`vellum-mdx: ${message}`);
    if (!optional) process.exit(1);
    return false;
  };
  const apt = aptGet();
  if (apt === null) {
    return giveUp(`missing build requirements: ${names.join(', ')}. Install them (Debian: apt-get install ${names.join(' ')}) and run npm install again.`);
  }
  console.log(`vellum-mdx: installing ${names.join(', ')}`);
  const failed = aptInstall(apt, names);
  if (failed) return giveUp(`could not install ${names.join(', ')} (${failed}).`);
  return true;
}

const configureArgs = ['-S', root, '-B', buildDir, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=Release'];
const jobs = String(cores());

if (root.split(path.sep).includes('node_modules')) {
  buildAsDependency();
  process.exit(0);
}

linkOwnBin();
const installed = ensurePackages();

// With --tests or --bench (or after installing packages) the configure step runs again,
// so that packages installed after a first build are picked up.
if (wantTests || wantBench || installed || !existsSync(path.join(buildDir, 'build.ninja'))) {
  const r = run('cmake', configureArgs);
  if (!r.ok) {
    console.error(`vellum-mdx: configuring the build failed (${r.message}).`);
    process.exit(1);
  }
}
const r = run('cmake', ['--build', buildDir, '--parallel', jobs]);
if (!r.ok) {
  console.error(`vellum-mdx: the build failed (${r.message}).`);
  process.exit(1);
}

// Installed in somebody's project (npm runs this script there only once the
// user has approved it): the prebuilt platform package serves when it loads;
// otherwise only the Node modules are built, silently unless the build fails,
// and nothing is installed on the user's machine.
function buildAsDependency() {
  const { moduleNames, platformPackage } = createRequire(import.meta.url)('../lib/native.js');
  const prebuilt = platformPackage();
  if (prebuilt) {
    try {
      const require = createRequire(path.join(root, 'package.json'));
      const dir = path.dirname(require.resolve(`${prebuilt}/package.json`));
      const carried = moduleNames.filter((name) => existsSync(path.join(dir, `${name}.node`)));
      if (carried.includes(moduleNames[0])) {
        for (const name of carried) require(path.join(dir, `${name}.node`));
        return;
      }
    } catch {}
  }
  const missing = requirements.filter((r) => !r.forTests && !r.forBench && !r.forFuzz && !r.present()).map((r) => r.pkg);
  if (missing.length > 0) {
    console.error(`vellum-mdx: cannot build the native module: ${missing.join(', ')} missing. Install them (Debian or Ubuntu: sudo apt-get install ${missing.join(' ')}), then run npm rebuild vellum-mdx.`);
    process.exit(1);
  }
  const quiet = (command, args) => {
    const result = spawnSync(command, args, { cwd: root, encoding: 'utf8' });
    if (result.status === 0) return result;
    console.error(`${result.stdout || ''}${result.stderr || ''}${result.error ? result.error.message : ''}`);
    console.error(`vellum-mdx: building the native module failed (${command} ${args.join(' ')}).`);
    process.exit(1);
  };
  quiet('cmake', [...configureArgs, '-DVELLUM_TESTS=OFF']);
  quiet('cmake', ['--build', buildDir, '--parallel', jobs, '--target', ...definedTargets(buildDir, moduleNames)]);
}

// `npx vellum-mdx` inside this repository: npm links the bins of dependencies
// only, so the package's own command is linked here when it is installed as
// the project itself (not as somebody's dependency).
function linkOwnBin() {
  if (process.env.INIT_CWD && path.resolve(process.env.INIT_CWD) !== root) return;
  const binDir = path.join(root, 'node_modules', '.bin');
  const link = path.join(binDir, 'vellum-mdx');
  try {
    mkdirSync(binDir, { recursive: true });
    try {
      lstatSync(link);
      unlinkSync(link);
    } catch {}
    symlinkSync(path.join('..', '..', 'bin', 'vellum-mdx.js'), link);
  } catch (error) {
    console.warn(`vellum-mdx: could not link the vellum-mdx command (${error.message}); run node bin/vellum-mdx.js instead.`);
  }
}

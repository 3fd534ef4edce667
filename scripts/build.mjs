#!/usr/bin/env node
// Builds the native module (and, where GoogleTest is present, the C++ units and
// tools) into build/. Runs on `npm install`. Installs the Debian packages the
// build needs when they are missing and the machine allows it.
import { spawnSync } from 'node:child_process';
import { existsSync, lstatSync, mkdirSync, symlinkSync, unlinkSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const buildDir = process.env.VELLUM_BUILD_DIR ? path.resolve(root, process.env.VELLUM_BUILD_DIR) : path.join(root, 'build');
const wantTests = process.argv.includes('--tests');

function run(command, args, options = {}) {
  const result = spawnSync(command, args, { stdio: 'inherit', cwd: root, ...options });
  if (result.error) return { ok: false, message: result.error.message };
  return { ok: result.status === 0, message: `${command} exited with ${result.status}` };
}

function has(command) {
  return spawnSync('sh', ['-c', `command -v ${command}`], { stdio: 'ignore' }).status === 0;
}

// Debian packages the build relies on, with a probe telling whether each is there.
const requirements = [
  { pkg: 'cmake', present: () => has('cmake') },
  { pkg: 'ninja-build', present: () => has('ninja') },
  { pkg: 'g++', present: () => has('c++') || has('g++') },
  { pkg: 'pkg-config', present: () => has('pkg-config') },
  { pkg: 'libyaml-dev', present: () => existsSync('/usr/include/yaml.h') },
  { pkg: 'libgtest-dev', present: () => existsSync('/usr/include/gtest/gtest.h'), forTests: true },
];

function ensurePackages() {
  const missing = requirements.filter((r) => (wantTests || !r.forTests || process.env.CI) && !r.present()).map((r) => r.pkg);
  if (missing.length === 0) return;
  const isRoot = typeof process.getuid === 'function' && process.getuid() === 0;
  const prefix = isRoot ? [] : has('sudo') ? ['sudo', '-n'] : null;
  if (!has('apt-get') || prefix === null) {
    console.error(`vellum-mdx: missing build requirements: ${missing.join(', ')}. Install them (Debian: apt-get install ${missing.join(' ')}) and run npm install again.`);
    process.exit(1);
  }
  console.log(`vellum-mdx: installing ${missing.join(', ')}`);
  const env = { ...process.env, DEBIAN_FRONTEND: 'noninteractive' };
  const [cmd, ...rest] = [...prefix, 'apt-get'];
  let r = run(cmd, [...rest, 'update', '-qq'], { env });
  if (r.ok) r = run(cmd, [...rest, 'install', '-y', '-qq', ...missing], { env });
  if (!r.ok) {
    console.error(`vellum-mdx: could not install ${missing.join(', ')} (${r.message}).`);
    process.exit(1);
  }
}

linkOwnBin();
ensurePackages();

const configureArgs = ['-S', root, '-B', buildDir, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=Release'];
// With --tests the configure step runs again, so that GoogleTest installed
// after a first build without it is picked up.
if (wantTests || !existsSync(path.join(buildDir, 'build.ninja'))) {
  const r = run('cmake', configureArgs);
  if (!r.ok) {
    console.error(`vellum-mdx: configuring the build failed (${r.message}).`);
    process.exit(1);
  }
}
const jobs = String(Math.max(1, os.availableParallelism ? os.availableParallelism() : os.cpus().length));
const r = run('cmake', ['--build', buildDir, '--parallel', jobs]);
if (!r.ok) {
  console.error(`vellum-mdx: the build failed (${r.message}).`);
  process.exit(1);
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

#!/usr/bin/env node
// npm run test:sanitize: the C++ units built with AddressSanitizer and
// UndefinedBehaviorSanitizer (VELLUM_SANITIZE) into build-asan/, then run once
// through CTest. A memory error, a leak or undefined behaviour fails the test
// that meets it.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { cores, root } from './host.mjs';

const buildDir = path.join(root, 'build-asan');
const jobs = String(cores());

function step(name, command, args) {
  console.log(`\n== ${name}`);
  const r = spawnSync(command, args, { stdio: 'inherit', cwd: root, env: { ...process.env, UBSAN_OPTIONS: 'print_stacktrace=1' } });
  if (r.status !== 0) {
    console.error(`\n${name} failed`);
    process.exit(r.status || 1);
  }
}

// The packages the units need are the ones the ordinary test build installs.
step('packages and the ordinary build', process.execPath, [path.join(root, 'scripts', 'build.mjs'), '--tests']);
if (!fs.existsSync(path.join(buildDir, 'build.ninja'))) {
  step('configure', 'cmake', ['-S', root, '-B', buildDir, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=RelWithDebInfo', '-DVELLUM_SANITIZE=ON']);
}
step('build with sanitizers', 'cmake', ['--build', buildDir, '--parallel', jobs]);
step('C++ units with sanitizers', 'ctest', ['--test-dir', buildDir, '--output-on-failure', '--no-tests=error', '--parallel', jobs]);

#!/usr/bin/env node
// npm run test:sanitize: the C++ units built with AddressSanitizer and
// UndefinedBehaviorSanitizer (VELLUM_SANITIZE) into build-asan/, then run once
// through CTest. A memory error, a leak or undefined behaviour fails the test
// that meets it.
import fs from 'node:fs';
import path from 'node:path';

import { cores, root, step as runStep } from './host.mjs';

const buildDir = path.join(root, 'build-asan');
const jobs = String(cores());

const step = (name, command, args) => runStep(name, command, args, { ...process.env, UBSAN_OPTIONS: 'print_stacktrace=1' });

// The packages the units need are the ones the ordinary test build installs.
step('packages and the ordinary build', process.execPath, [path.join(root, 'scripts', 'build.mjs'), '--tests']);
if (!fs.existsSync(path.join(buildDir, 'build.ninja'))) {
  step('configure', 'cmake', ['-S', root, '-B', buildDir, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=RelWithDebInfo', '-DVELLUM_SANITIZE=ON']);
}
step('build with sanitizers', 'cmake', ['--build', buildDir, '--parallel', jobs]);
step('C++ units with sanitizers', 'ctest', ['--test-dir', buildDir, '--output-on-failure', '--no-tests=error', '--parallel', jobs]);

#!/usr/bin/env node
// Every test: the layering check, the C++ units through CTest, then the
// JavaScript tests (API and conformance suites) with node --test. Rebuilds
// first, so it always tests the current sources.
import path from 'node:path';

import { filesBelow } from './files.mjs';
import { buildDir, cores, root, step } from './host.mjs';

const jobs = String(cores());

step('layers', process.execPath, [path.join(root, 'scripts', 'check-layers.mjs')]);
step('build', process.execPath, [path.join(root, 'scripts', 'build.mjs'), '--tests']);
step('C++ units', 'ctest', ['--test-dir', buildDir, '--output-on-failure', '--no-tests=error', '--parallel', jobs]);
// The *.test.mjs files only: helpers beside them under test/ are not tests.
const testFiles = filesBelow(path.join(root, 'test'), (name) => name.endsWith('.test.mjs')).map((file) => path.relative(root, file));

step('JavaScript tests', process.execPath, ['--test', '--test-reporter=spec', ...testFiles], {
  ...process.env,
  VELLUM_BUILD_DIR: buildDir,
});

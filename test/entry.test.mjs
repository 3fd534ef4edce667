// The package's entries as a user loads them: the CommonJS and ES module
// forms of the main entry, and what a failed native load says.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import * as esm from 'vellum-mdx';
import { repoRoot } from './support/module.mjs';

const require = createRequire(import.meta.url);

test('the main entry has exactly compile and compileSync, as named ES imports too', async () => {
  const cjs = require('vellum-mdx');
  assert.deepEqual(Object.keys(cjs), ['compile', 'compileSync']);
  assert.equal(esm.compile, cjs.compile);
  assert.equal(esm.compileSync, cjs.compileSync);
  assert.equal(esm.default, cjs);
  const options = { value: '# Hi', filepath: '/d/a.md', development: false, root: '/d' };
  assert.equal(esm.compileSync(options).title, 'Hi');
  assert.equal((await esm.compile(options)).title, 'Hi');
});

// A copy of the package's JavaScript without any native module, loaded in a
// fresh process (no build directory override).
function loadCopy(prepare) {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'vellum-load-'));
  try {
    mkdirSync(path.join(dir, 'lib'));
    for (const file of ['package.json', 'index.js', 'lib/native.js']) copyFileSync(path.join(repoRoot, file), path.join(dir, file));
    prepare?.(dir);
    const env = { ...process.env };
    delete env.VELLUM_BUILD_DIR;
    return spawnSync(process.execPath, ['-e', `require(${JSON.stringify(dir)})`], { env, encoding: 'utf8' });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

test('a native module found nowhere fails with every place tried and the fix', () => {
  const run = loadCopy();
  assert.notEqual(run.status, 0);
  assert.match(run.stderr, /cannot load the native module vellum_mdx\.node/);
  assert.match(run.stderr, /the prebuilt package vellum-mdx-linux-x64-gnu: vellum-mdx-linux-x64-gnu is not installed/);
  assert.match(run.stderr, /the source build: build\/ holds no module/);
  assert.match(run.stderr, /npm install-scripts approve vellum-mdx && npm rebuild vellum-mdx/);
});

test('a native module that exists but does not load names the loader\'s reason', () => {
  const run = loadCopy((dir) => {
    mkdirSync(path.join(dir, 'build'));
    writeFileSync(path.join(dir, 'build', 'vellum_mdx.node'), 'not a shared object');
  });
  assert.notEqual(run.status, 0);
  assert.match(run.stderr, /the source build \(.*build\/vellum_mdx\.node\): .*(invalid ELF header|too short)/);
});

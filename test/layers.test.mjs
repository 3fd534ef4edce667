// The layering check holds on the tree, and fails on each kind of violation
// planted in a copy: an include of a component above, of another component's
// src/, of test tooling in production code, a link upwards or sideways, and an
// include path into another component's src/.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const script = path.join(root, 'scripts', 'check-layers.mjs');

function check(dir) {
  return spawnSync(process.execPath, [script, '--root', dir], { encoding: 'utf8' });
}

test('the tree keeps its layers', () => {
  const run = check(root);
  assert.equal(run.status, 0, run.stderr);
});

test('planted violations are each reported with their place', (t) => {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'vellum-layers-'));
  t.after(() => fs.rmSync(copy, { recursive: true, force: true }));
  for (const part of ['CMakeLists.txt', 'components', 'tools']) {
    fs.cpSync(path.join(root, part), path.join(copy, part), { recursive: true });
  }
  const append = (file, line) => fs.appendFileSync(path.join(copy, file), `\n${line}\n`);
  const planted = [
    ['components/markdown/src/parse.cc', '#include "compiler/compile.h"', /markdown\/src\/parse\.cc:\d+: includes "compiler\/compile\.h" \(compiler\/include\), which is not below markdown/],
    ['components/plugin_container/src/plugin_container.cc', '#include "plugin_toc/plugin_toc.h"', /plugin_container\.cc:\d+: includes "plugin_toc\/plugin_toc\.h" \(plugin_toc\/include\), which is not below plugin_container/],
    ['components/plugin_html/tests/plugin_html_test.cc', '#include "esforge/esforge.h"', /plugin_html_test\.cc:\d+: includes "esforge\/esforge\.h" \(compiler\/src\), another component's src\//],
    ['tools/mdparse.cc', '#include "printer_impl.h"', /tools\/mdparse\.cc:\d+: includes "printer_impl\.h" \(ecmascript\/src\), another component's src\//],
    ['components/plugin_html/src/plugin_html.cc', '#include "hast/testing/builder.h"', /plugin_html\.cc:\d+: includes "hast\/testing\/builder\.h" \(hast\/testing\): test tooling in plugin_html's src\//],
    ['components/markdown/CMakeLists.txt', 'target_link_libraries(markdown PUBLIC ecmascript)', /markdown\/CMakeLists\.txt:\d+: markdown links ecmascript \(ecmascript\), which is not below markdown/],
    ['components/plugin_html/CMakeLists.txt', 'target_include_directories(plugin_html PRIVATE ${CMAKE_SOURCE_DIR}/components/compiler/src)', /plugin_html\/CMakeLists\.txt:\d+: target_include_directories reaches into compiler\/src\//],
  ];
  for (const [file, line] of planted) append(file, line);
  const run = check(copy);
  assert.equal(run.status, 1);
  for (const [, , message] of planted) assert.match(run.stderr, message);
  assert.match(run.stderr, /7 layering problem\(s\)/);
});

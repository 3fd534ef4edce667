// The check `npm run package` makes of every prebuilt module: small shared
// objects built here, each with one fault that keeps a module from loading
// on an older system, and the names it may leave to Node.js or leave weak.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';

import { glibcTarget, loadRequirements } from '../scripts/linkage.mjs';

const skip = process.platform !== 'linux' ? 'ELF shared objects are checked on Linux only' : false;
const dir = skip ? null : mkdtempSync(path.join(os.tmpdir(), 'vellum-linkage-'));
after(() => dir && rmSync(dir, { recursive: true, force: true }));

// Builds a shared object from C or C++ source with extra compiler arguments.
function sharedObject(name, source, args = []) {
  const file = path.join(dir, name);
  const cxx = source.includes('std::');
  writeFileSync(`${file}.${cxx ? 'cc' : 'c'}`, source);
  const result = spawnSync(cxx ? 'c++' : 'cc', ['-shared', '-fPIC', '-o', file, `${file}.${cxx ? 'cc' : 'c'}`, ...args], { encoding: 'utf8', cwd: dir });
  assert.equal(result.status, 0, result.stderr);
  return file;
}

test('the prebuilt-module check finds what would keep a module from loading', { skip }, () => {
  // A library that defines a glibc version newer than any released one.
  writeFileSync(path.join(dir, 'future.map'), 'GLIBC_9.99 { global: future_call; local: *; };\n');
  sharedObject('libfuture.so', 'int future_call(void) { return 1; }', ['-Wl,--version-script=future.map']);

  const cases = [
    {
      name: 'Node-API names and weak ones are left to the process',
      file: sharedObject('fits.node', '#include <string.h>\nint napi_create_object(void*, void*); extern int maybe(void) __attribute__((weak));\nint f(const char* s) { return napi_create_object(0, 0) + (maybe ? maybe() : 0) + strlen(s); }'),
      problems: [],
    },
    {
      name: 'a name no linked library defines',
      file: sharedObject('unbound.node', 'int vellum_nowhere(void);\nint f(void) { return vellum_nowhere(); }'),
      problems: ['uses vellum_nowhere, which no library it links defines'],
    },
    {
      name: 'the C++ runtime linked dynamically',
      file: sharedObject('dynamic.node', '#include <string>\nint f(const char* s) { return std::string(s).size(); }'),
      problems: [/^links libstdc\+\+\.so\.6 dynamically/],
    },
    {
      name: 'a newer glibc version than the target',
      file: sharedObject('future.node', 'int future_call(void);\nint f(void) { return future_call(); }', ['-L.', '-lfuture']),
      problems: [/^links libfuture\.so dynamically/, `needs GLIBC_9.99, newer than GLIBC_${glibcTarget}`],
    },
  ];
  for (const { name, file, problems } of cases) {
    const found = loadRequirements(file).problems;
    assert.equal(found.length, problems.length, `${name}: ${found.join('; ')}`);
    problems.forEach((expected, i) => (typeof expected === 'string' ? assert.equal(found[i], expected, name) : assert.match(found[i], expected, name)));
  }
});

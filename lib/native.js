'use strict';
// Finds and loads one of the package's native modules: the prebuilt platform
// package first (an optional dependency that npm installs only on a matching
// system), then the module built from source into build/. A module that can
// be loaded nowhere fails with one error that says, for every place tried,
// why it failed and what to do about it.
const fs = require('node:fs');
const path = require('node:path');

const packageRoot = path.join(__dirname, '..');
const { version } = require('../package.json');

// The name of the prebuilt package for this system, or null where none is made.
function platformPackage() {
  if (process.platform !== 'linux' || process.arch !== 'x64') return null;
  return isGlibc() ? 'vellum-mdx-linux-x64-gnu' : null;
}

// musl systems (Alpine) have their own dynamic loader; asking process.report
// would be exact but costs milliseconds at every start.
function isGlibc() {
  return !fs.existsSync('/lib/ld-musl-x86_64.so.1');
}

// Why a file that exists did not load, in words that point at the fix.
function explain(error) {
  const message = String(error?.message || error);
  if (/GLIBC_[0-9.]+' not found/.test(message)) {
    return `${message}\n    (this system's C library is older than the one the module was built against)`;
  }
  if (/cannot open shared object file/.test(message)) {
    return `${message}\n    (a shared library the module links is missing on this system)`;
  }
  if (/NODE_MODULE_VERSION|napi|symbol/i.test(message)) {
    return `${message}\n    (the module does not fit this version of Node.js)`;
  }
  return message;
}

function candidates(file) {
  const override = process.env.VELLUM_BUILD_DIR;
  if (override) return [{ label: 'the build directory', resolve: () => path.resolve(packageRoot, override, file) }];
  const list = [];
  const prebuilt = platformPackage();
  if (prebuilt) {
    list.push({
      label: `the prebuilt package ${prebuilt}`,
      resolve: () => require.resolve(`${prebuilt}/${file}`, { paths: [packageRoot] }),
      notFound: `${prebuilt} is not installed (npm installs it as an optional dependency; it is missing after --omit=optional or --no-optional)`,
    });
  }
  list.push({
    label: 'the source build',
    resolve: () => path.join(packageRoot, 'build', file),
    notFound: 'build/ holds no module (the install script that builds it has not run)',
  });
  return list;
}

function fixText(prebuilt) {
  const steps = [];
  if (prebuilt) steps.push(`reinstall with optional dependencies (npm install vellum-mdx@${version} ${prebuilt}@${version})`);
  steps.push('or let npm build it from source: npm install-scripts approve vellum-mdx && npm rebuild vellum-mdx (needs cmake, ninja, a C++20 compiler, pkg-config and libyaml-dev)');
  return steps.join(',\n  ');
}

function loadNative(name) {
  const file = `${name}.node`;
  const failures = [];
  for (const place of candidates(file)) {
    let resolved;
    try {
      resolved = place.resolve();
    } catch {
      failures.push(`${place.label}: ${place.notFound}`);
      continue;
    }
    if (!fs.existsSync(resolved)) {
      failures.push(`${place.label}: ${place.notFound || `no file at ${resolved}`}`);
      continue;
    }
    try {
      return require(resolved);
    } catch (error) {
      failures.push(`${place.label} (${resolved}): ${explain(error)}`);
    }
  }
  const error = new Error(
    `vellum-mdx: cannot load the native module ${file}.\n` +
      failures.map((line) => `  - ${line}\n`).join('') +
      `To fix it, ${process.env.VELLUM_BUILD_DIR ? 'build it there: npm run build' : fixText(platformPackage())}.`,
  );
  error.code = 'VELLUM_NATIVE_LOAD_FAILED';
  throw error;
}

// The native modules the package builds and the platform package carries.
const moduleNames = ['vellum_mdx', 'vellum_mdx_tooling'];

module.exports = { loadNative, moduleNames, platformPackage };

'use strict';
// Loads the native module built by `npm install` (scripts/build.mjs) and
// exports its two functions.
const path = require('node:path');

function load() {
  const file = path.join(__dirname, process.env.VELLUM_BUILD_DIR || 'build', 'vellum_mdx.node');
  try {
    return require(file);
  } catch (error) {
    error.message = `vellum-mdx: cannot load the native module at ${file} (run npm install to build it): ${error.message}`;
    throw error;
  }
}

const native = load();

module.exports = {
  compile: native.compile,
  compileSync: native.compileSync,
};

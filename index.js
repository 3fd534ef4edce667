'use strict';
// The package's main entry: the native module's two functions. lib/native.js
// finds the module (the prebuilt platform package, else the source build).
const native = require('./lib/native.js').loadNative('vellum_mdx');

module.exports = {
  compile: native.compile,
  compileSync: native.compileSync,
};

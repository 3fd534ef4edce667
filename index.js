'use strict';
// The package's main entry: the native module's two functions. lib/native.js
// finds the module (the prebuilt platform package, else the source build).
const native = require('./lib/native.js').loadNative('vellum_mdx');
const { unpackResult } = require('./lib/result.js');

function compile(...args) {
  return native.compile(...args).then(unpackResult);
}

function compileSync(...args) {
  return unpackResult(native.compileSync(...args));
}

module.exports = { compile, compileSync };

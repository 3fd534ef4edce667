'use strict';
// The entry for our own tools (the command line, the bundler plugins): the
// same compilation as compile/compileSync, with every problem returned as a
// record with its place instead of printed. lib/native.js finds the module.
const native = require('./lib/native.js').loadNative('vellum_mdx_tooling');

module.exports = {
  compileReport: native.compileReport,
  compileReportSync: native.compileReportSync,
};

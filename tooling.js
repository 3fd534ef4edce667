'use strict';
// The entry for our own tools (the command line, the bundler plugins): the
// same compilation as compile/compileSync, with every problem returned as a
// record with its place instead of printed. lib/native.js finds the module.
const native = require('./lib/native.js').loadNative('vellum_mdx_tooling');
const { unpackResult } = require('./lib/result.js');

function unpackReport(report) {
  unpackResult(report.result);
  return report;
}

function compileReport(...args) {
  return native.compileReport(...args).then(unpackReport);
}

function compileReportSync(...args) {
  return unpackReport(native.compileReportSync(...args));
}

module.exports = { compileReport, compileReportSync };

'use strict';
// One document as both commands take it: read at once, compiled through the
// tooling entry on the worker pool, its problems as records. A file that
// cannot be read is a failed document with one "read" problem and no report.
const fs = require('node:fs');

const { compileReport } = require('../../tooling.js');
const { columnFinder, record, reportProblems } = require('./problems.js');

// Resolves to { report, column, failed, problems }; column turns the
// report's points into character columns (null when there is no report).
async function compileDocument(file, { root, development }) {
  let value;
  try {
    // Read at once: four round trips through the worker pool per file would
    // cost more than the read and keep the pool from compiling.
    value = fs.readFileSync(file, 'utf8');
  } catch (error) {
    const problem = record(file, { severity: 'error', kind: 'read', message: `cannot read the file: ${error.message}` }, () => null);
    return { report: null, column: null, failed: true, problems: [problem] };
  }
  const report = await compileReport({ value, filepath: file, development, root });
  const column = columnFinder(value);
  const problems = reportProblems(file, report, column);
  const failed = report.result === null || problems.some((p) => p.severity === 'error');
  return { report, column, failed, problems };
}

module.exports = { compileDocument };

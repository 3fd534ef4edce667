'use strict';
// The problems a command reports: one record per problem, printed one per
// line as "path:line:column: message" or as JSON. Columns count characters
// (as editors do), not the bytes the compiler's places count.
const path = require('node:path');

const { columnIn, utf16Offsets } = require('../utf16.js');

// How a path is shown: relative to the working directory, as linters do.
function displayPath(file) {
  return path.relative(process.cwd(), file) || file;
}

// Turns the compiler's points ({ line, column in bytes, offset }) into
// 1-based character columns, reading the document's bytes only when asked.
function columnFinder(value) {
  let utf16 = null;
  return (point) => {
    if (!point) return null;
    utf16 ||= utf16Offsets(Buffer.from(value, 'utf8'));
    return columnIn(utf16, point.offset - (point.column - 1), point.offset) + 1;
  };
}

function record(file, { severity, kind, message, start = null, end = null, url }, column) {
  const out = {
    file: displayPath(file),
    line: start ? start.line : null,
    column: start ? column(start) : null,
    endLine: end ? end.line : null,
    endColumn: end ? column(end) : null,
    severity,
    kind,
    // One problem, one line.
    message: message.replace(/\r\n|\r|\n/g, '\\n'),
  };
  if (url !== undefined) out.url = url;
  return out;
}

// The problems of a compile report: the document's failures and its links
// above the root, in the order they arose.
function reportProblems(file, report, column) {
  return report.problems.map((p) => {
    if (p.source === 'link') {
      return record(file, { severity: 'warning', kind: 'link-above-root', message: `link above the root: ${p.url}`, start: p.start, end: p.end, url: p.url }, column);
    }
    const message = p.source === 'frontmatter' ? 'invalid YAML frontmatter' : p.message;
    return record(file, { severity: 'error', kind: p.source, message, start: p.start, end: p.end }, column);
  });
}

function formatProblem(p) {
  return p.line === null ? `${p.file}: ${p.message}` : `${p.file}:${p.line}:${p.column}: ${p.message}`;
}

// Grouped by file, files in a stable order, each file's problems by place.
function sortProblems(problems) {
  const order = new Map(problems.map((p, i) => [p, i]));
  const compare = (a, b) => (a < b ? -1 : a > b ? 1 : 0);
  return [...problems].sort(
    (a, b) =>
      compare(a.file, b.file) ||
      (a.line ?? 0) - (b.line ?? 0) ||
      (a.column ?? 0) - (b.column ?? 0) ||
      order.get(a) - order.get(b),
  );
}

module.exports = { columnFinder, displayPath, formatProblem, record, reportProblems, sortProblems };

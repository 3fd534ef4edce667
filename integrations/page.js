'use strict';
// What the three bundler integrations share: compiling one .md/.mdx file into
// the JavaScript a bundler takes (the page's module with its JSX lowered for
// React's automatic runtime, plus the exports `frontmatter`, `title`, `toc`
// and `links`), and the page's problems as records with their places.
const path = require('node:path');
const esbuild = require('esbuild');

const { columnIn, utf16Offsets } = require('../lib/utf16.js');
const { compileReport } = require('../tooling.js');
const { sourceMap } = require('./source-map.js');

const pagePattern = /\.mdx?$/;
const providerName = '@mdx-js/react';
// Our provider, by the name a project imports it (so that the project's own
// imports and the pages' share one module, also where a bundler keeps
// packages external) and by path where that name does not resolve.
const ownProvider = 'vellum-mdx/react';
const providerPath = path.join(__dirname, '..', 'react.mjs');
// The first line of a page's code when it uses the provider, as the compiler prints it.
const providerImport = `import { useMDXComponents as _provideComponents } from "${providerName}";`;

// A path that names a page (queries and hashes that bundlers append aside).
function isPage(id) {
  return pagePattern.test(id);
}

// The facts every page module exports besides its component, unless the
// document exports the name itself. Bound under private names and exported by
// alias, so that a document's own import of, say, `title` does not collide.
function pageExports(result, exportedNames) {
  const own = new Set(exportedNames);
  const lines = [];
  const add = (name, expression) => {
    if (own.has(name)) return;
    lines.push(`const _vellum_${name} = ${expression};`, `export { _vellum_${name} as ${name} };`);
  };
  // JSON text is a JavaScript expression, except that a "__proto__" key in an
  // object literal sets the prototype instead of making a property.
  add('frontmatter', result.frontmatter.includes('"__proto__"') ? `JSON.parse(${JSON.stringify(result.frontmatter)})` : result.frontmatter);
  add('title', JSON.stringify(result.title));
  add('toc', JSON.stringify(result.toc));
  add('links', JSON.stringify(result.links));
  return lines.join('\n');
}

// Compiles one page. `provider` replaces the provider import's source (for a
// bundler that cannot be told to resolve "@mdx-js/react" elsewhere).
// Resolves to { code, map, errors, warnings } where code is null when the page
// cannot be compiled at all; errors and warnings are problem records:
// { text, file, line, column, lineText, length } with column from 0.
async function compilePage({ value, filepath, root, development, provider }) {
  const report = await compileReport({ value, filepath, root, development });
  const errors = [];
  const warnings = [];
  const text = report.problems.length ? documentText(value) : null;
  for (const problem of report.problems) {
    (problem.severity === 'error' ? errors : warnings).push(place(problem, text, filepath));
  }
  if (!report.result) return { code: null, map: null, errors, warnings };
  const compiled = report.result.code;
  let code = `${compiled}\n${pageExports(report.result, report.exportedNames)}\n`;
  // The map of the code with JSX, which esbuild carries through its lowering.
  const map = sourceMap({ code, document: value, places: report.codePlaces, filepath, mappedLength: Buffer.byteLength(compiled) });
  // The provider's import is the whole first line: replacing its source moves no mapped place.
  if (provider && code.startsWith(providerImport)) {
    code = `import { useMDXComponents as _provideComponents } from ${JSON.stringify(provider)};${code.slice(providerImport.length)}`;
  }
  code += `//# sourceMappingURL=data:application/json;base64,${Buffer.from(JSON.stringify(map)).toString('base64')}\n`;
  const lowered = await esbuild.transform(code, {
    loader: 'jsx',
    jsx: 'automatic',
    jsxImportSource: 'react',
    format: 'esm',
    target: 'esnext',
    sourcefile: filepath,
    sourcemap: 'external',
    sourcesContent: true,
  });
  return { code: lowered.code, map: JSON.parse(lowered.map), errors, warnings };
}

// What the problems of one document need of its text: the UTF-16 offsets of
// its bytes, and each line's text, made once however many problems it has.
function documentText(value) {
  const bytes = Buffer.from(value);
  const lines = new Map();
  const lineText = (lineStart) => {
    let text = lines.get(lineStart);
    if (text === undefined) {
      let lineEnd = bytes.indexOf(10, lineStart);
      if (lineEnd === -1) lineEnd = bytes.length;
      text = bytes.subarray(lineStart, lineEnd).toString();
      lines.set(lineStart, text);
    }
    return text;
  };
  return { utf16: utf16Offsets(bytes), lineText };
}

// A problem with its place as bundlers print it: the line's text, and a
// column from 0 (the compiler counts from 1).
function place(problem, text, filepath) {
  const record = { text: problem.message, file: filepath, line: 0, column: 0, lineText: '', length: 0, source: problem.source };
  if (problem.url !== undefined) record.url = problem.url;
  const start = problem.start;
  if (!start) return record;
  const lineStart = start.offset - (start.column - 1);
  record.line = start.line;
  record.column = start.column - 1;
  record.lineText = text.lineText(lineStart);
  // Rollup counts columns in UTF-16 code units.
  record.charColumn = columnIn(text.utf16, lineStart, start.offset);
  const end = problem.end;
  if (end && end.line === start.line) record.length = Math.max(0, end.offset - start.offset);
  return record;
}

// "file:line:column: text", the form every bundler prints for a place.
function describe(problem) {
  const where = problem.line ? `${problem.file}:${problem.line}:${problem.column + 1}` : problem.file;
  return `${where}: ${problem.text}`;
}

module.exports = { compilePage, describe, isPage, ownProvider, providerName, providerPath };

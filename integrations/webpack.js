'use strict';
// webpack loader (rspack runs it too): turns .md and .mdx files into page modules.
//   module: { rules: [{ test: /\.mdx?$/, use: [{ loader: 'vellum-mdx/webpack', options: { root: 'docs' } }] }] }
const path = require('node:path');

const { compilePage, describe, ownProvider, providerName, providerPath } = require('./page.js');

// A problem as the Error webpack takes, with its place in the message (webpack
// prints a loader's message as it is) and as `loc`.
function asError(problem) {
  const error = new Error(describe(problem));
  if (problem.line) error.loc = { start: { line: problem.line, column: problem.column } };
  error.stack = undefined;
  return error;
}

// The project's own "@mdx-js/react" when it has one, else this package's provider.
async function providerFor(loader) {
  const resolve = loader.getResolve({ dependencyType: 'esm' });
  const resolves = (request) => new Promise((done) => resolve(loader.context, request, (error) => done(!error)));
  if (await resolves(providerName)) return undefined;
  return (await resolves(ownProvider)) ? ownProvider : providerPath;
}

module.exports = function vellumMdxLoader(value) {
  const callback = this.async();
  const options = this.getOptions() || {};
  const root = path.resolve(this.rootContext, options.root ?? '.');
  const mode = this.mode ?? this._compiler?.options?.mode;
  const development = options.development ?? mode === 'development';
  providerFor(this)
    .then((provider) => compilePage({ value, filepath: this.resourcePath, root, development, provider }))
    .then((page) => {
      for (const problem of page.warnings) this.emitWarning(asError(problem));
      for (const problem of page.errors) this.emitError(asError(problem));
      callback(null, page.code ?? '', page.map ?? undefined);
    }, callback);
};

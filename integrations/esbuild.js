'use strict';
// esbuild plugin: loads .md and .mdx files as page modules.
//   esbuild.build({ plugins: [vellumMdx({ root: 'docs' })], loader: { '.png': 'file' }, ... })
const fs = require('node:fs');
const path = require('node:path');

const { compilePage, ownProvider, providerPath } = require('./page.js');

const framedPerLine = 20;

// Marks the resolution this plugin asks for itself, so that it does not answer it.
const probe = Symbol('vellum-mdx provider probe');

// esbuild's own mode: it defines process.env.NODE_ENV as "production" when
// minifying and "development" otherwise, unless the build defines it.
function isDevelopment(initial) {
  const defined = initial.define?.['process.env.NODE_ENV'];
  if (defined !== undefined) return defined === '"development"' || defined === "'development'";
  return !initial.minify;
}

function vellumMdx(options = {}) {
  return {
    name: 'vellum-mdx',
    setup(build) {
      const initial = build.initialOptions;
      const workingDir = initial.absWorkingDir || process.cwd();
      const root = path.resolve(workingDir, options.root ?? '.');
      const development = options.development ?? isDevelopment(initial);
      // esbuild copies every message's line text into its own process: a
      // line's text goes with its first framedPerLine problems only, so a
      // line of thousands of problems costs a few copies of it, not thousands.
      const messages = (problems) => {
        const framed = new Map();
        return problems.map((problem) => {
          if (!problem.line) return { text: problem.text, location: { file: path.relative(workingDir, problem.file) } };
          const count = framed.get(problem.line) ?? 0;
          framed.set(problem.line, count + 1);
          const lineText = count < framedPerLine ? problem.lineText : '';
          return { text: problem.text, location: { file: path.relative(workingDir, problem.file), line: problem.line, column: problem.column, lineText, length: problem.length } };
        });
      };

      build.onResolve({ filter: /^@mdx-js\/react$/ }, async (args) => {
        if (args.pluginData === probe) return undefined;
        const from = { kind: args.kind, importer: args.importer, resolveDir: args.resolveDir, pluginData: probe };
        if ((await build.resolve(args.path, from)).errors.length === 0) return undefined;
        const ours = await build.resolve(ownProvider, from);
        if (ours.errors.length > 0) return { path: providerPath };
        return { path: ours.path, external: ours.external, namespace: ours.namespace, sideEffects: ours.sideEffects };
      });

      build.onLoad({ filter: /\.mdx?$/, namespace: 'file' }, async (args) => {
        const value = await fs.promises.readFile(args.path, 'utf8');
        const page = await compilePage({ value, filepath: args.path, root, development });
        let contents = page.code ?? '';
        if (page.map) contents += `//# sourceMappingURL=data:application/json;base64,${Buffer.from(JSON.stringify(page.map)).toString('base64')}\n`;
        return {
          contents,
          loader: 'js',
          resolveDir: path.dirname(args.path),
          errors: messages(page.errors),
          warnings: messages(page.warnings),
        };
      });
    },
  };
}

module.exports = vellumMdx;

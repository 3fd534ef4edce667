'use strict';
// Vite plugin (a Rollup plugin too): turns .md and .mdx files into page modules.
//   export default { plugins: [vellumMdx({ root: 'docs' })] }
const path = require('node:path');

const { compilePage, describe, isPage, ownProvider, providerName, providerPath } = require('./page.js');

// Rollup's place: line from 1, column from 0 in UTF-16 code units.
function location(problem) {
  return problem.line ? { file: problem.file, line: problem.line, column: problem.charColumn } : undefined;
}

function vellumMdx(options = {}) {
  let root;
  let development;
  return {
    name: 'vellum-mdx',
    enforce: 'pre',

    // Vite only: React's runtime is imported by pages the dependency scan
    // does not read, so it is optimized up front instead of on first view.
    config() {
      return { optimizeDeps: { include: ['react/jsx-runtime'] } };
    },

    configResolved(config) {
      root = path.resolve(config.root, options.root ?? '.');
      // Vite's development server, or a build in development mode.
      development = options.development ?? (config.command === 'serve' || config.mode === 'development');
    },

    // Plain Rollup has no resolved config: the working directory and its watch mode stand in.
    buildStart() {
      if (root !== undefined) return;
      root = path.resolve(options.root ?? '.');
      development = options.development ?? Boolean(this.meta?.watchMode);
    },

    async resolveId(source, importer, resolveOptions) {
      if (source !== providerName) return null;
      const options = { ...resolveOptions, skipSelf: true };
      return (await this.resolve(source, importer, options)) ?? (await this.resolve(ownProvider, importer, options)) ?? providerPath;
    },

    async transform(value, id) {
      if (id.startsWith('\0') || id.includes('?') || !isPage(id)) return null;
      const page = await compilePage({ value, filepath: id, root, development });
      for (const problem of page.warnings) this.warn({ message: describe(problem), id, loc: location(problem) });
      if (page.errors.length > 0) {
        const [first, ...rest] = page.errors;
        this.error({ message: [first, ...rest].map(describe).join('\n'), id, loc: location(first) });
      }
      return { code: page.code, map: page.map };
    },
  };
}

module.exports = vellumMdx;

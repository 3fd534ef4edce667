// Bundles an entry with esbuild, Vite, webpack or rspack through the package's
// plugins, the way a project that depends on vellum-mdx does, and reports the
// build's problems in one shape. Imports resolve from this file's directory,
// so a copy of it inside another project uses that project's packages.
//   node bundle.mjs <esbuild|vite|webpack|rspack> <entry> <outDir> <root>  (prints the result as JSON)
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
// Dependencies React needs at run time stay outside the bundle, so that the
// bundle and the renderer share one React.
const external = ['react', 'react-dom', 'react/jsx-runtime', 'react/jsx-dev-runtime'];

// A problem as { text, file, line, column } with the column from 1; null where unknown.
const problem = (text, file, line, column) => ({ text, file: file ?? null, line: line ?? null, column: column ?? null });

async function withEsbuild({ entry, outDir, root, development }) {
  const esbuild = await import('esbuild');
  const { default: vellumMdx } = await import('vellum-mdx/esbuild');
  const messages = (list) => list.map((m) => problem(m.text, m.location?.file && path.resolve(m.location.file), m.location?.line, m.location && m.location.column + 1));
  try {
    const result = await esbuild.build({
      entryPoints: [entry],
      bundle: true,
      format: 'esm',
      platform: 'node',
      outdir: outDir,
      outExtension: { '.js': '.mjs' },
      jsx: 'automatic',
      loader: { '.png': 'file' },
      external,
      sourcemap: true,
      logLevel: 'silent',
      // esbuild's mode: production when minifying.
      minify: development === false,
      plugins: [vellumMdx({ root })],
    });
    return { output: path.join(outDir, `${path.parse(entry).name}.mjs`), errors: [], warnings: messages(result.warnings) };
  } catch (error) {
    if (!error.errors) throw error;
    return { output: null, errors: messages(error.errors), warnings: messages(error.warnings) };
  }
}

async function withVite({ entry, outDir, root, development }) {
  const { build } = await import('vite');
  const { default: vellumMdx } = await import('vellum-mdx/vite');
  const warnings = [];
  const location = (loc, id) => [loc?.file ?? id, loc?.line, loc && loc.column + 1];
  try {
    await build({
      root: path.dirname(entry),
      configFile: false,
      logLevel: 'silent',
      mode: development ? 'development' : 'production',
      plugins: [vellumMdx({ root })],
      build: {
        ssr: entry,
        outDir,
        emptyOutDir: true,
        ssrEmitAssets: true,
        assetsInlineLimit: 0,
        sourcemap: true,
        rollupOptions: {
          external,
          output: { entryFileNames: '[name].mjs' },
          onwarn(warning) {
            if (warning.plugin === 'vellum-mdx') warnings.push(problem(warning.message, ...location(warning.loc, warning.id)));
          },
        },
      },
    });
    return { output: path.join(outDir, `${path.parse(entry).name}.mjs`), errors: [], warnings };
  } catch (error) {
    // Rolldown (Vite 8) gathers a build's errors in `errors`; Rollup throws the one.
    const errors = error.errors ?? [error];
    if (!errors.every((e) => e.plugin === 'vellum-mdx')) throw error;
    return { output: null, errors: errors.map((e) => problem(e.message, ...location(e.loc, e.id))), warnings };
  }
}

// One configuration for webpack and rspack, which takes webpack's.
function webpackConfig({ entry, outDir, root, development }) {
  return {
    mode: development ? 'development' : 'production',
    context: path.dirname(entry),
    entry: `./${path.basename(entry)}`,
    target: 'node',
    devtool: 'source-map',
    experiments: { outputModule: true },
    output: { path: outDir, filename: `${path.parse(entry).name}.mjs`, library: { type: 'module' }, publicPath: '', clean: true },
    externals: external,
    externalsType: 'module',
    optimization: { minimize: false },
    module: {
      rules: [
        { test: /\.mdx?$/, use: [{ loader: 'vellum-mdx/webpack', options: { root } }] },
        { test: /\.jsx$/, use: [{ loader: path.join(here, 'jsx-loader.cjs') }] },
        { test: /\.png$/, type: 'asset/resource' },
      ],
    },
  };
}

// Runs a webpack-style compiler; its problems come as messages that the
// loader begins with the place.
async function runWebpackStyle(compiler, { entry, outDir }, messageOf) {
  const stats = await new Promise((resolve, reject) => compiler.run((error, result) => (error ? reject(error) : resolve(result))));
  await new Promise((resolve) => compiler.close(resolve));
  const messages = (list) =>
    list.map((e) => {
      const text = messageOf(e);
      const m = /^(.*?):(\d+):(\d+): ([^]*)$/.exec(text) || /^(\/[^:]*): ([^]*)$/.exec(text);
      if (!m) return problem(text);
      return m.length === 5 ? problem(m[4], m[1], Number(m[2]), Number(m[3])) : problem(m[2], m[1]);
    });
  const { errors, warnings } = stats.compilation;
  return { output: errors.length ? null : path.join(outDir, `${path.parse(entry).name}.mjs`), errors: messages(errors), warnings: messages(warnings) };
}

async function withWebpack(options) {
  const { default: webpack } = await import('webpack');
  // webpack prints a loader's message as it is, wrapped in its ModuleError.
  return runWebpackStyle(webpack(webpackConfig(options)), options, (e) => (e.error ?? e.warning)?.message ?? e.message);
}

async function withRspack(options) {
  const { rspack } = await import('@rspack/core');
  // rspack frames the loader's message: a heading line, then each of its lines after "│ ".
  const unframe = (message) => message.split('\n').slice(1).map((line) => line.replace(/^\s*│ ?/, '')).join('\n').trimEnd();
  return runWebpackStyle(rspack(webpackConfig(options)), options, (e) => unframe(e.message));
}

export const bundlers = { esbuild: withEsbuild, vite: withVite, webpack: withWebpack, rspack: withRspack };

// Renders the bundle's App export to static markup with the React next to this file.
export async function renderApp(output) {
  const { default: React } = await import('react');
  const { renderToStaticMarkup } = await import('react-dom/server');
  const bundle = await import(pathToFileURL(output).href);
  return { html: renderToStaticMarkup(React.createElement(bundle.App)), bundle };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [kind, entry, outDir, root] = process.argv.slice(2);
  const result = await bundlers[kind]({ entry: path.resolve(entry), outDir: path.resolve(outDir), root: path.resolve(root) });
  const rendered = result.output ? await renderApp(result.output) : null;
  const facts = (page) => ({ title: page.title, frontmatter: page.frontmatter, toc: page.toc, links: page.links });
  const pages = rendered ? { home: facts(rendered.bundle.home), guide: facts(rendered.bundle.guide) } : null;
  process.stdout.write(JSON.stringify({ ...result, html: rendered?.html ?? null, pages }));
}

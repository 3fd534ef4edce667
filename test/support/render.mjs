// Runs a generated module: esbuild compiles its JSX (automatic runtime, React)
// and its imports to CommonJS, the provider import resolves to a small
// stand-in written here, and React renders the default export to markup.
import { createRequire } from 'node:module';
import path from 'node:path';

import { repoRoot } from './module.mjs';

const require = createRequire(path.join(repoRoot, 'package.json'));
const esbuild = require('esbuild');
const React = require('react');
const { renderToStaticMarkup } = require('react-dom/server');

// The provider the generated code imports: components come from a React context.
const ComponentsContext = React.createContext({});
const provider = {
  ComponentsContext,
  useMDXComponents: () => React.useContext(ComponentsContext),
};

export function loadModule(code, modules = {}) {
  const { code: cjs } = esbuild.transformSync(code, {
    loader: 'jsx',
    format: 'cjs',
    jsx: 'automatic',
    jsxImportSource: 'react',
    sourcefile: 'page.jsx',
  });
  const module = { exports: {} };
  const localRequire = (name) => {
    if (name === '@mdx-js/react') return provider;
    if (name in modules) return modules[name];
    return require(name);
  };
  new Function('module', 'exports', 'require', cjs)(module, module.exports, localRequire);
  return module.exports;
}

export function render(code, props = {}, modules = {}, components = undefined) {
  const exports = loadModule(code, modules);
  let element = React.createElement(exports.default, props);
  if (components) element = React.createElement(ComponentsContext.Provider, { value: components }, element);
  return renderToStaticMarkup(element);
}

// The components provider: what a page's useMDXComponents() sees under
// nested providers, object and function forms, and disableParentContext.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import React from 'react';
import { renderToStaticMarkup } from 'react-dom/server';
import { MDXProvider, useMDXComponents } from 'vellum-mdx/react';

const h = React.createElement;
// Renders the names and values of the components visible at the innermost point.
function Probe({ extra }) {
  const components = useMDXComponents(extra);
  return h('pre', null, JSON.stringify(components));
}
const shown = (tree) => JSON.parse(renderToStaticMarkup(tree).replace(/^<pre>|<\/pre>$/g, '').replaceAll('&quot;', '"'));

test('providers nest: inner objects override outer names, functions receive the outer set, disableParentContext starts afresh', () => {
  const cases = [
    { name: 'no provider', tree: h(Probe), expected: {} },
    { name: 'one provider', tree: h(MDXProvider, { components: { h1: 'H1' } }, h(Probe)), expected: { h1: 'H1' } },
    {
      name: 'nested objects merge, inner wins',
      tree: h(MDXProvider, { components: { h1: 'outer', p: 'P' } }, h(MDXProvider, { components: { h1: 'inner' } }, h(Probe))),
      expected: { h1: 'inner', p: 'P' },
    },
    {
      name: 'a function gets the outer components and its result replaces them',
      tree: h(MDXProvider, { components: { h1: 'outer', p: 'P' } }, h(MDXProvider, { components: (outer) => ({ a: `${outer.h1}+a` }) }, h(Probe))),
      expected: { a: 'outer+a' },
    },
    {
      name: 'disableParentContext drops the outer components',
      tree: h(MDXProvider, { components: { h1: 'outer' } }, h(MDXProvider, { components: { p: 'P' }, disableParentContext: true }, h(Probe))),
      expected: { p: 'P' },
    },
    {
      name: 'a function under disableParentContext gets an empty set',
      tree: h(MDXProvider, { components: { h1: 'outer' } }, h(MDXProvider, { components: (outer) => ({ n: Object.keys(outer).length }), disableParentContext: true }, h(Probe))),
      expected: { n: 0 },
    },
    { name: 'a provider without components passes the outer ones on', tree: h(MDXProvider, { components: { h1: 'H1' } }, h(MDXProvider, null, h(Probe))), expected: { h1: 'H1' } },
    {
      name: 'useMDXComponents(object) merges over the provided set',
      tree: h(MDXProvider, { components: { h1: 'H1', p: 'P' } }, h(Probe, { extra: { p: 'own' } })),
      expected: { h1: 'H1', p: 'own' },
    },
    {
      name: 'useMDXComponents(function) computes from the provided set',
      tree: h(MDXProvider, { components: { h1: 'H1' } }, h(Probe, { extra: (outer) => ({ ...outer, em: 'EM' }) })),
      expected: { h1: 'H1', em: 'EM' },
    },
  ];
  for (const { name, tree, expected } of cases) assert.deepEqual(shown(tree), expected, name);
});

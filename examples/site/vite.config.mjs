// The example site: every page of ../docs through vellum-mdx's Vite plugin.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import vellumMdx from 'vellum-mdx/vite';

const here = path.dirname(fileURLToPath(import.meta.url));
export const docs = path.join(here, '..', 'docs');

export default {
  root: here,
  // Links are normalized against the documentation root: ./guide/intro.md becomes /guide/intro.
  plugins: [vellumMdx({ root: docs })],
  // Images stay files of their own (not inlined), as a site's larger images are.
  build: { assetsInlineLimit: 0 },
  oxc: { jsx: { runtime: 'automatic' } },
  server: { host: '127.0.0.1' },
  preview: { host: '127.0.0.1' },
};

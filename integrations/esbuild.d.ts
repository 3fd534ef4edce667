import type { Plugin } from 'esbuild';
import type { VellumMdxOptions } from './options.js';

/** An esbuild plugin that loads .md and .mdx files as page modules. */
declare function vellumMdx(options?: VellumMdxOptions): Plugin;
declare namespace vellumMdx {
  export type Options = VellumMdxOptions;
}
export = vellumMdx;

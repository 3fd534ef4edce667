import type { Plugin } from 'vite';
import type { VellumMdxOptions } from './options.js';

/** A Vite (and Rollup) plugin that turns .md and .mdx files into page modules. */
declare function vellumMdx(options?: VellumMdxOptions): Plugin;
declare namespace vellumMdx {
  export type Options = VellumMdxOptions;
}
export = vellumMdx;

import type { LoaderDefinitionFunction } from 'webpack';
import type { VellumMdxOptions } from './options.js';

/** A webpack (and rspack) loader that turns .md and .mdx files into page modules. */
declare const vellumMdxLoader: LoaderDefinitionFunction<VellumMdxOptions>;
declare namespace vellumMdxLoader {
  export type Options = VellumMdxOptions;
}
export = vellumMdxLoader;

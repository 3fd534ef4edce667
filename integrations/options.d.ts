/** Options of the three bundler integrations. */
export interface VellumMdxOptions {
  /** The documentation root that links are normalized against; relative to the bundler's working directory (its default). */
  root?: string;
  /** Development mode of the compiled pages (where a missing component is used); defaults to the bundler's mode. */
  development?: boolean;
}

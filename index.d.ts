/** The four required fields of one compilation. */
export interface CompileOptions {
  /** The document text. */
  value: string;
  /** The document's path; a path ending in ".mdx" is read as MDX, every other as Markdown. */
  filepath: string;
  /** Development mode: the generated code reports where a missing component is used. */
  development: boolean;
  /** The documentation root directory; links are normalized relative to it. */
  root: string;
}

/** One entry of the table of contents: a level-2 to level-4 heading. */
export interface TocItem {
  text: string;
  id: string;
  depth: 2 | 3 | 4;
}

/** What one compilation yields; every field is always set. */
export interface CompileResult {
  /** An ECMAScript module with JSX whose default export is the component `MDXContent`. */
  code: string;
  /** The targets of the page's links, in document order, normalized to site paths. */
  links: string[];
  /** A plain HTML rendering of the page's Markdown content. */
  html: string;
  /** The text of the last level-1 heading, or "". */
  title: string;
  toc: TocItem[];
  /** The distinct code-block languages, in no defined order. */
  languages: string[];
  /** The YAML frontmatter as JSON text ("{}" when there is none). */
  frontmatter: string;
}

/** Compiles on the Node.js worker pool. Invalid options throw synchronously. */
export function compile(options: CompileOptions): Promise<CompileResult>;
/** Compiles on the calling thread. */
export function compileSync(options: CompileOptions): CompileResult;

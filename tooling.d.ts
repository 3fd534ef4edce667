import type { CompileOptions, CompileResult } from './index';

export type { CompileOptions, CompileResult };

/** A place in the document: line and column from 1 (the column counts bytes), offset in bytes from 0. */
export interface Point {
  line: number;
  column: number;
  offset: number;
}

export interface Problem {
  /** Links above the root are warnings; everything else is an error. */
  severity: 'error' | 'warning';
  /**
   * parse: the Markdown/MDX parse failed (the result is that of an empty document);
   * expression: an embedded expression or import/export block is invalid (`code` is that of an empty document);
   * document: document wrapping failed (two layouts);
   * frontmatter: the frontmatter is not valid YAML (`result` is then null);
   * link: a link or image whose target lies above the root.
   */
  source: 'parse' | 'expression' | 'document' | 'frontmatter' | 'link';
  /** The message, without a "line:column: " prefix. */
  message: string;
  /** Where the problem starts and ends; null where it has no place. A frontmatter problem spans the whole block. */
  start: Point | null;
  end: Point | null;
  /** Link problems only: the link's target as written. */
  url?: string;
}

export interface LinkPlace {
  /** The same URL as the entry of `result.links` at the same index. */
  url: string;
  /** The place of the link element; null for links the compiler made itself (heading anchors, footnotes). */
  start: Point | null;
  end: Point | null;
  /** The link's target as the document wrote it, before normalization (`./setup.md#usage`, `//cdn.example/x`). */
  written: string;
}

export interface CompileReport {
  /** Exactly what compile gives; null only when the frontmatter is not valid YAML. */
  result: CompileResult | null;
  /** In the order they arose. Nothing is written to standard output or standard error. */
  problems: Problem[];
  /** One entry per entry of `result.links`, same order and same URL. */
  links: LinkPlace[];
  /** The id of every heading element (h1 to h6) of the page, in document order. */
  headingIds: string[];
  /** The names the document's own import/export blocks export (MDX), for example "frontmatter" or "default". */
  exportedNames: string[];
  /**
   * Every id a fragment link can point at, in document order: the ids of all the page's
   * elements (headings, footnotes and their references) and the literal `id` attribute of
   * JSX elements, at any depth.
   */
  ids: string[];
  /**
   * Where the text of `result.code` was written in the document, for a source map: flat pairs of
   * the byte offset in `result.code` where a place begins and the byte offset in the document
   * it comes from (4294967295 where the compiler made that code itself), in increasing order of
   * the first. Each place runs to the next one. Empty when `result` is null.
   */
  codePlaces: Uint32Array;
}

/** Compiles on the Node.js worker pool. Invalid options throw synchronously, with the codes and messages of compile. */
export function compileReport(options: CompileOptions): Promise<CompileReport>;
/** Compiles on the calling thread. */
export function compileReportSync(options: CompileOptions): CompileReport;

'use strict';
// vellum-mdx check: compiles every document below a directory and reports
// the documents that fail, the links above the root, the links whose page
// does not exist under the root and the fragments that match no id of their
// page. Of each page only its ids and links are kept, never its code or html.
const path = require('node:path');

const { compileDocument } = require('./document.js');
const { existingDirectory, collectDocuments, isDocument } = require('./files.js');
const { FileIndex, fragmentExists, isExternal, splitUrl } = require('./links.js');
const { runInOrder } = require('./pool.js');
const { Progress, formatSeconds } = require('./progress.js');
const { displayPath, formatProblem, sortProblems } = require('./problems.js');
const { workerCount } = require('./workers.js');

// What the link check needs of one page.
async function readPage(file, root) {
  const { report, column, failed, problems } = await compileDocument(file, { root, development: false });
  if (report === null) return { file, failed, ids: new Set(), links: [], problems, aboveRoot: new Set() };
  const ids = new Set([...(report.result ? report.result.toc.map((t) => t.id) : []), ...report.headingIds, ...report.ids]);
  const links = report.links.map((link) => ({
    url: link.url,
    written: link.written,
    start: link.start && { line: link.start.line, column: column(link.start), offset: link.start.offset },
    end: link.end && { line: link.end.line, column: column(link.end), offset: link.end.offset },
  }));
  // A link the compiler already reported as above the root is not reported again as dead.
  const aboveRoot = new Set(report.problems.filter((p) => p.source === 'link' && p.start).map((p) => p.start.offset));
  return { file, failed, ids, links, problems, aboveRoot };
}

function linkProblem(page, link, kind, message) {
  return {
    file: displayPath(page.file),
    line: link.start ? link.start.line : null,
    column: link.start ? link.start.column : null,
    endLine: link.end ? link.end.line : null,
    endColumn: link.end ? link.end.column : null,
    severity: 'error',
    kind,
    message,
    url: link.written,
  };
}

const counted = (n, one, many = `${one}s`) => `${n} ${n === 1 ? one : many}`;

async function runCheck({ inputs, options }) {
  const root = existingDirectory(options.root, 'root');
  const dir = existingDirectory(inputs[0], 'directory');
  const documents = collectDocuments([dir], options.ignore);
  if (documents.length === 0) process.stderr.write(`vellum-mdx: no .md or .mdx files in ${inputs.join(', ')}\n`);
  const json = options.format === 'json';
  const progress = new Progress({ total: documents.length });
  const pages = new Map();
  const compileAll = (files) =>
    runInOrder(files, {
      concurrency: workerCount(),
      work: (file) => {
        progress.working(displayPath(file));
        return readPage(file, root);
      },
      emit: (page) => {
        progress.finished(displayPath(page.file));
        pages.set(page.file, page);
      },
    });

  progress.start();
  await compileAll(documents);

  // Pages below the root but outside the directory are compiled when a
  // fragment link needs their ids.
  const files = new FileIndex();
  const resolved = [];
  const needed = new Set();
  for (const file of documents) {
    const page = pages.get(file);
    for (const link of page.links) {
      if (isExternal(link.written)) continue;
      const { pathname, fragment } = splitUrl(link.url);
      if (pathname === '') {
        resolved.push({ page, link, target: page.file, fragment });
        continue;
      }
      if (link.start && page.aboveRoot.has(link.start.offset)) continue;
      const base = pathname.startsWith('/') ? root : path.dirname(page.file);
      const target = files.resolve(base, pathname);
      const escapes = pathname.startsWith('/') && path.relative(root, path.join(root, pathname)).startsWith('..');
      resolved.push({ page, link, target: escapes ? null : target, fragment });
      if (target && fragment && isDocument(target) && !pages.has(target)) needed.add(target);
    }
  }
  progress.total += needed.size;
  await compileAll([...needed].sort());
  progress.stop();

  const problems = [];
  const counts = { failed: 0, dead: 0, fragments: 0, above: 0 };
  for (const file of documents) {
    const page = pages.get(file);
    if (page.failed) counts.failed++;
    for (const p of page.problems) {
      if (p.kind === 'link-above-root') counts.above++;
      problems.push(p);
    }
  }
  for (const { page, link, target, fragment } of resolved) {
    const place = path.relative(root, target ?? root).split(path.sep).join('/');
    if (target === null) {
      counts.dead++;
      problems.push(linkProblem(page, link, 'dead-link', `dead link: ${link.written} (no page ${splitUrl(link.url).pathname} under the root)`));
      continue;
    }
    const targetPage = pages.get(target);
    if (fragment === null || !targetPage || targetPage.failed) continue;
    if (!fragmentExists(fragment, targetPage.ids)) {
      counts.fragments++;
      const where = target === page.file ? 'this page' : place;
      problems.push(linkProblem(page, link, 'dead-fragment', `dead fragment: ${link.written} (no heading or id "${fragment}" on ${where})`));
    }
  }

  const sorted = sortProblems(problems);
  const summary = {
    documents: documents.length,
    failed: counts.failed,
    deadLinks: counts.dead,
    deadFragments: counts.fragments,
    linksAboveRoot: counts.above,
  };
  if (json) {
    process.stdout.write(`${JSON.stringify({ summary, problems: sorted })}\n`);
  } else {
    for (const problem of sorted) process.stdout.write(`${formatProblem(problem)}\n`);
    process.stdout.write(
      `${counted(documents.length, 'document')} checked: ${counts.failed} failed, ${counted(counts.dead, 'dead link')}, ` +
        `${counted(counts.fragments, 'dead fragment')}, ${counted(counts.above, 'link')} above the root in ${formatSeconds(progress.elapsed())}\n`,
    );
  }
  return sorted.length > 0 ? 1 : 0;
}

module.exports = { runCheck };

'use strict';
// vellum-mdx compile: every document compiled, in parallel, with at most a
// few results held at any time; a summary line per document (or a progress
// bar on a terminal, or JSON lines), the problems as path:line:column lines,
// and with --out the modules and their fields written below the output directory.
const path = require('node:path');

const { compileDocument } = require('./document.js');
const { existingDirectory, collectDocuments } = require('./files.js');
const { planOutputs, writeOutputs } = require('./outputs.js');
const { runInOrder } = require('./pool.js');
const { Progress, formatSeconds } = require('./progress.js');
const { displayPath, formatProblem } = require('./problems.js');
const { workerCount } = require('./workers.js');

function summaryLine(file, result) {
  const parts = [
    `title ${JSON.stringify(result.title)}`,
    `${result.toc.length} toc`,
    `${result.links.length} links`,
    `languages [${result.languages.slice().sort().join(', ')}]`,
    `frontmatter ${result.frontmatter.length} bytes`,
    `html ${Buffer.byteLength(result.html)} bytes`,
    `code ${Buffer.byteLength(result.code)} bytes`,
  ];
  return `${displayPath(file)}: ${parts.join(', ')}`;
}

// Only what is printed is kept until the document's turn comes.
async function compileOne(file, { root, development, plan, json }) {
  const { report, failed, problems } = await compileDocument(file, { root, development });
  const result = report && report.result;
  const outputs = plan && !failed ? writeOutputs(plan.get(file), result) : [];
  const warnings = problems.filter((p) => p.severity === 'warning').length;
  let line = null;
  if (json) {
    const entry = { file: displayPath(file), failed, result, problems };
    if (plan) entry.outputs = outputs.map(displayPath);
    line = JSON.stringify(entry);
  } else if (!failed) {
    line = summaryLine(file, result);
  }
  return { file, failed, problems, warnings, line };
}

async function runCompile({ inputs, options }) {
  const root = existingDirectory(options.root, 'root');
  const documents = collectDocuments(inputs, options.ignore);
  if (documents.length === 0) process.stderr.write(`vellum-mdx: no .md or .mdx files in ${inputs.join(', ')}\n`);
  const json = options.format === 'json';
  const plan = options.out === undefined ? null : planOutputs({ out: options.out, root, inputs, documents });

  const progress = new Progress({ total: documents.length, hidden: json });
  let failed = 0;
  let warnings = 0;
  progress.start();
  await runInOrder(documents, {
    concurrency: workerCount(),
    work: (file) => {
      progress.working(displayPath(file));
      return compileOne(file, { root, development: options.development, plan, json });
    },
    emit: (outcome) => {
      progress.finished(displayPath(outcome.file));
      if (outcome.failed) failed++;
      warnings += outcome.warnings;
      if (json) {
        process.stdout.write(`${outcome.line}\n`);
        return;
      }
      for (const problem of outcome.problems) progress.print(process.stderr, formatProblem(problem));
      if (outcome.line !== null && !progress.enabled) process.stdout.write(`${outcome.line}\n`);
    },
  });
  progress.stop();
  if (!json) {
    const written = plan ? `, written to ${displayPath(path.resolve(options.out))}` : '';
    process.stdout.write(
      `${documents.length - failed} compiled, ${failed} failed, ${warnings} ${warnings === 1 ? 'warning' : 'warnings'}${written} in ${formatSeconds(progress.elapsed())}\n`,
    );
  }
  return failed > 0 ? 1 : 0;
}

module.exports = { runCompile };

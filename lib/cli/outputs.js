'use strict';
// Where `compile --out` writes: for each document below the root, its module
// (.js) and its other fields (.json) at the same relative place below the
// output directory, extension replaced. Every path is decided and checked
// before anything is written, so a bad --out writes nothing at all.
const fs = require('node:fs');
const path = require('node:path');

const { CliError } = require('./errors.js');

// The real path of a path that may not exist yet: its nearest existing
// ancestor resolved through symbolic links, the rest appended.
function realPathOf(target) {
  const missing = [];
  let current = path.resolve(target);
  for (;;) {
    try {
      return path.join(fs.realpathSync(current), ...missing.reverse());
    } catch {
      const parent = path.dirname(current);
      if (parent === current) return path.join(current, ...missing.reverse());
      missing.push(path.basename(current));
      current = parent;
    }
  }
}

const isInside = (child, parent) => child === parent || child.startsWith(parent.endsWith(path.sep) ? parent : parent + path.sep);

// Map of document -> { js, json }, or a CliError explaining why --out cannot be used.
function planOutputs({ out, root, inputs, documents }) {
  const outDir = realPathOf(out);
  const realRoot = realPathOf(root);
  // A file given by name stands for its directory: outputs stay out of that too.
  const inputTrees = inputs.map((input) => {
    const real = realPathOf(input);
    return fs.statSync(real).isDirectory() ? real : path.dirname(real);
  });
  for (const tree of inputTrees) {
    if (isInside(outDir, tree)) {
      throw new CliError(`vellum-mdx compile: --out ${out} lies inside the input ${path.relative(process.cwd(), tree) || '.'}; choose a directory outside the documents`);
    }
  }
  const plan = new Map();
  const claimed = new Map();
  for (const document of documents) {
    const relative = path.relative(realRoot, realPathOf(document));
    if (relative.startsWith(`..${path.sep}`) || relative === '..' || path.isAbsolute(relative)) {
      throw new CliError(`vellum-mdx compile: --out mirrors the tree below --root, and ${path.relative(process.cwd(), document)} is not below ${path.relative(process.cwd(), root) || '.'}`);
    }
    const stem = path.join(outDir, relative.replace(/\.mdx?$/, ''));
    const target = { js: `${stem}.js`, json: `${stem}.json` };
    for (const file of [target.js, target.json]) {
      const tree = inputTrees.find((t) => isInside(file, t));
      if (tree !== undefined) {
        throw new CliError(`vellum-mdx compile: --out ${out} would write ${path.relative(process.cwd(), file)} inside the input ${path.relative(process.cwd(), tree) || '.'}`);
      }
    }
    const other = claimed.get(target.js);
    if (other !== undefined) {
      throw new CliError(`vellum-mdx compile: ${path.relative(process.cwd(), other)} and ${path.relative(process.cwd(), document)} would both be written to ${path.relative(process.cwd(), target.js)}`);
    }
    claimed.set(target.js, document);
    plan.set(document, target);
  }
  return plan;
}

// The .json beside the module: the six fields other than code, frontmatter parsed.
function fieldsJson(result) {
  const { links, html, title, toc, languages, frontmatter } = result;
  return `${JSON.stringify({ links, html, title, toc, languages, frontmatter: JSON.parse(frontmatter) }, null, 2)}\n`;
}

// Written at once, like the documents are read: small files, and the worker
// pool stays free for compiling. Each directory is made once.
const made = new Set();
function writeOutputs(target, result) {
  const dir = path.dirname(target.js);
  if (!made.has(dir)) {
    fs.mkdirSync(dir, { recursive: true });
    made.add(dir);
  }
  fs.writeFileSync(target.js, result.code);
  fs.writeFileSync(target.json, fieldsJson(result));
  return [target.js, target.json];
}

module.exports = { planOutputs, writeOutputs, isInside, realPathOf };

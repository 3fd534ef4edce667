#!/usr/bin/env node
'use strict';
// vellum-mdx compile <files or directories...> --root DIR
// Compiles every .md and .mdx file and prints a one-line summary for each.
const fs = require('node:fs');
const path = require('node:path');

const usage = 'usage: vellum-mdx compile <files or directories...> [--root DIR] [--development]';

function parseArguments(argv) {
  const [command, ...rest] = argv;
  if (command !== 'compile') return null;
  const inputs = [];
  let root = '';
  let development = false;
  for (let i = 0; i < rest.length; i++) {
    const arg = rest[i];
    if (arg === '--root') {
      if (i + 1 >= rest.length) return null;
      root = rest[++i];
    } else if (arg.startsWith('--root=')) {
      root = arg.slice('--root='.length);
    } else if (arg === '--development') {
      development = true;
    } else if (arg.startsWith('--')) {
      return null;
    } else {
      inputs.push(arg);
    }
  }
  if (inputs.length === 0) return null;
  return { inputs, root, development };
}

function collect(input, out) {
  const stat = fs.statSync(input);
  if (stat.isDirectory()) {
    for (const entry of fs.readdirSync(input).sort()) collect(path.join(input, entry), out);
  } else if (/\.mdx?$/.test(input)) {
    out.push(input);
  }
}

function summary(file, result) {
  const parts = [
    `title ${JSON.stringify(result.title)}`,
    `${result.toc.length} toc`,
    `${result.links.length} links`,
    `languages [${result.languages.slice().sort().join(', ')}]`,
    `frontmatter ${result.frontmatter.length} bytes`,
    `html ${Buffer.byteLength(result.html)} bytes`,
    `code ${Buffer.byteLength(result.code)} bytes`,
  ];
  return `${file}: ${parts.join(', ')}`;
}

async function main() {
  const args = parseArguments(process.argv.slice(2));
  if (!args) {
    console.error(usage);
    process.exit(2);
  }
  const { compile } = require('..');
  const files = [];
  try {
    for (const input of args.inputs) collect(input, files);
  } catch (error) {
    console.error(`vellum-mdx: ${error.message}`);
    process.exit(1);
  }
  const root = args.root ? path.resolve(args.root) : '';
  let failed = 0;
  // The worker pool bounds the parallelism; results print in input order.
  const results = await Promise.allSettled(
    files.map((file) => {
      const filepath = path.resolve(file);
      return compile({ value: fs.readFileSync(file, 'utf8'), filepath, development: args.development, root });
    }),
  );
  results.forEach((outcome, i) => {
    if (outcome.status === 'fulfilled') {
      console.log(summary(files[i], outcome.value));
    } else {
      failed++;
      console.error(`${files[i]}: ${outcome.reason && outcome.reason.message}`);
    }
  });
  console.log(`${files.length - failed} compiled, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main();

'use strict';
// The documents a command works on: every .md and .mdx file of the inputs,
// walking directories without node_modules, dot-folders and ignored paths.
const fs = require('node:fs');
const path = require('node:path');

const { CliError } = require('./errors.js');
const { compileIgnores } = require('./glob.js');

const documentPattern = /\.mdx?$/;

function isDocument(file) {
  return documentPattern.test(file);
}

function statOrFail(input, what) {
  try {
    return fs.statSync(input);
  } catch (error) {
    if (error.code === 'ENOENT' || error.code === 'ENOTDIR') throw new CliError(`vellum-mdx: ${what} ${input} does not exist`);
    throw new CliError(`vellum-mdx: cannot read ${what} ${input}: ${error.message}`);
  }
}

// A directory that exists, as an absolute path.
function existingDirectory(dir, what) {
  if (!statOrFail(dir, what).isDirectory()) throw new CliError(`vellum-mdx: ${what} ${dir} is not a directory`);
  return path.resolve(dir);
}

// The documents below one directory, in a stable (sorted) order. `ignored`
// gets paths relative to the directory with "/" separators.
function walk(dir, ignored, out) {
  const pending = [''];
  while (pending.length > 0) {
    const relative = pending.pop();
    const full = path.join(dir, relative);
    let entries;
    try {
      entries = fs.readdirSync(full, { withFileTypes: true });
    } catch (error) {
      throw new CliError(`vellum-mdx: cannot read the directory ${full}: ${error.message}`);
    }
    const names = entries.map((e) => e.name).sort();
    const kinds = new Map(entries.map((e) => [e.name, e]));
    const subdirectories = [];
    for (const name of names) {
      const entry = kinds.get(name);
      const child = relative ? `${relative}/${name}` : name;
      let isDirectory = entry.isDirectory();
      let isFile = entry.isFile();
      if (entry.isSymbolicLink()) {
        // Followed for files only: a link to a directory could make a cycle.
        try {
          isFile = fs.statSync(path.join(full, name)).isFile();
        } catch {
          isFile = false;
        }
        isDirectory = false;
      }
      if (isDirectory) {
        if (name === 'node_modules' || name.startsWith('.')) continue;
        if (ignored(child, true)) continue;
        subdirectories.push(child);
      } else if (isFile && isDocument(name) && !ignored(child, false)) {
        out.push(path.join(dir, child));
      }
    }
    // A directory's files first, then its subdirectories depth first, each in name order.
    for (let i = subdirectories.length - 1; i >= 0; i--) pending.push(subdirectories[i]);
  }
}

// Every document of the inputs (files or directories), as absolute paths,
// each once, in the order of the inputs and sorted within a directory.
function collectDocuments(inputs, ignorePatterns) {
  const ignored = compileIgnores(ignorePatterns);
  const seen = new Set();
  const documents = [];
  for (const input of inputs) {
    const stat = statOrFail(input, 'input');
    const found = [];
    if (stat.isDirectory()) {
      walk(path.resolve(input), ignored, found);
    } else if (!isDocument(input)) {
      throw new CliError(`vellum-mdx: ${input} is not a .md or .mdx file`);
    } else if (!ignored(path.basename(input), false)) {
      found.push(path.resolve(input));
    }
    for (const file of found) {
      if (seen.has(file)) continue;
      seen.add(file);
      documents.push(file);
    }
  }
  return documents;
}

module.exports = { collectDocuments, existingDirectory, isDocument, statOrFail };

'use strict';
// Where an internal link leads: the file below the root that a site path
// names. /guide/setup is guide/setup.md, guide/setup.mdx or an index page
// (guide/setup/index.md or .mdx); a path ending in .html also finds the page
// it was rendered from (as mdBook writes links); any other existing file
// (an image, a PDF) is a target too.
const fs = require('node:fs');
const path = require('node:path');

const schemePattern = /^[a-zA-Z][a-zA-Z0-9+.-]*:/;

// Links to other sites, mail addresses and the like are not checked.
function isExternal(written) {
  return schemePattern.test(written) || written.startsWith('//');
}

function decode(text) {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

// Splits a normalized URL into its path and its fragment (null when none);
// a query is not part of either.
function splitUrl(url) {
  const hash = url.indexOf('#');
  const fragment = hash === -1 ? null : url.slice(hash + 1);
  let rest = hash === -1 ? url : url.slice(0, hash);
  const query = rest.indexOf('?');
  if (query !== -1) rest = rest.slice(0, query);
  return { pathname: rest, fragment };
}

// Candidate files for a path below `base` (absolute), most specific first.
function candidates(base, pathname) {
  const relative = decode(pathname).replace(/^\/+/, '');
  const target = path.join(base, relative);
  const list = [];
  if (relative === '' || relative.endsWith('/')) {
    list.push(path.join(target, 'index.md'), path.join(target, 'index.mdx'));
    if (relative !== '') list.push(`${target.replace(/[/\\]+$/, '')}.md`, `${target.replace(/[/\\]+$/, '')}.mdx`);
    return list;
  }
  list.push(target, `${target}.md`, `${target}.mdx`, path.join(target, 'index.md'), path.join(target, 'index.mdx'));
  if (target.endsWith('.html')) {
    const stem = target.slice(0, -'.html'.length);
    list.push(`${stem}.md`, `${stem}.mdx`);
    if (path.basename(stem) === 'index') list.push(path.join(path.dirname(stem), 'README.md'));
  }
  return list;
}

// Remembers what exists, so a tree of thousands of links stats each file once.
class FileIndex {
  constructor() {
    this.known = new Map();
  }

  isFile(file) {
    let answer = this.known.get(file);
    if (answer === undefined) {
      try {
        answer = fs.statSync(file).isFile();
      } catch {
        answer = false;
      }
      this.known.set(file, answer);
    }
    return answer;
  }

  // The first candidate that is a file, or null.
  resolve(base, pathname) {
    return candidates(base, pathname).find((file) => this.isFile(file)) ?? null;
  }
}

// Whether a fragment names a place on a page whose ids are `ids`. The empty
// fragment and "top" are the top of any page.
function fragmentExists(fragment, ids) {
  if (fragment === '' || fragment.toLowerCase() === 'top') return true;
  return ids.has(fragment) || ids.has(decode(fragment));
}

module.exports = { FileIndex, candidates, fragmentExists, isExternal, splitUrl };

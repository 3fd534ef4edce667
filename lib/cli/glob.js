'use strict';
// --ignore patterns. A pattern without "/" matches one name at any depth
// ("drafts", "*.draft.md"); one with "/" matches a path below the directory
// walked ("guide/old/**", "/api/*.md"); a trailing "/" matches directories
// only. * and ? stay within a name, ** crosses directories, {a,b} is a choice.

function toRegExpSource(glob) {
  let out = '';
  for (let i = 0; i < glob.length; i++) {
    const c = glob[i];
    if (c === '*') {
      if (glob[i + 1] === '*') {
        i++;
        if (glob[i + 1] === '/') {
          i++;
          out += '(?:.*/)?';
        } else {
          out += '.*';
        }
      } else {
        out += '[^/]*';
      }
    } else if (c === '?') {
      out += '[^/]';
    } else if (c === '{') {
      const close = glob.indexOf('}', i);
      if (close === -1) {
        out += '\\{';
        continue;
      }
      out += `(?:${glob.slice(i + 1, close).split(',').map(toRegExpSource).join('|')})`;
      i = close;
    } else {
      out += c.replace(/[\\^$.+()|[\]{}]/g, '\\$&');
    }
  }
  return out;
}

// A matcher for (relative path with "/" separators, is it a directory).
function compileGlob(pattern) {
  let glob = pattern.replace(/\\/g, '/');
  const directoriesOnly = glob.endsWith('/');
  if (directoriesOnly) glob = glob.replace(/\/+$/, '');
  const anchored = glob.includes('/');
  glob = glob.replace(/^\.?\//, '');
  const regexp = new RegExp(`^${toRegExpSource(glob)}$`);
  return (relative, isDirectory) => {
    if (directoriesOnly && !isDirectory) return false;
    if (anchored) return regexp.test(relative);
    const slash = relative.lastIndexOf('/');
    return regexp.test(relative.slice(slash + 1));
  };
}

function compileIgnores(patterns) {
  const matchers = patterns.map(compileGlob);
  return (relative, isDirectory) => matchers.some((match) => match(relative, isDirectory));
}

module.exports = { compileGlob, compileIgnores };

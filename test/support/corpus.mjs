// The documentation corpus beside the repository, and the js/jsx code blocks
// of its documents (real code written by others) for the ECMAScript suites.
import { filesBelow } from '../../scripts/files.mjs';

export function codeBlocks(text) {
  const blocks = [];
  const lines = text.split('\n');
  for (let i = 0; i < lines.length; i++) {
    const open = /^(\s*)(`{3,}|~{3,})\s*([A-Za-z]+)?/.exec(lines[i]);
    if (!open) continue;
    const fence = open[2];
    const lang = (open[3] || '').toLowerCase();
    const body = [];
    let j = i + 1;
    for (; j < lines.length; j++) {
      if (lines[j].trimStart().startsWith(fence[0].repeat(fence.length))) break;
      body.push(lines[j]);
    }
    if (['js', 'jsx', 'javascript'].includes(lang)) blocks.push({ line: i + 1, source: body.join('\n') });
    i = j;
  }
  return blocks;
}

// Every .md and .mdx file below dir, sorted.
export const markdownFiles = (dir) => filesBelow(dir, (name) => /\.mdx?$/.test(name));

// The documents `npm run bench` compiles: the corpus and the stress documents
// built from it, and the timing loop the measurements share.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
export const corpus = path.resolve(root, '..', 'shared', 'corpus');

export function walk(dir, test, out = []) {
  if (!fs.existsSync(dir)) return out;
  for (const entry of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) walk(full, test, out);
    else if (test(entry.name)) out.push(full);
  }
  return out;
}

function document(value, filepath) {
  return { bytes: Buffer.byteLength(value), options: { value, filepath, development: false, root: corpus } };
}

// Every .md and .mdx file under corpus/<subdir> (the whole corpus without one).
export function corpusDocuments(subdir = '') {
  return walk(path.join(corpus, subdir), (f) => f.endsWith('.md') || f.endsWith('.mdx')).map((file) =>
    document(fs.readFileSync(file, 'utf8'), file),
  );
}

const smallMarkdown = `---
title: Small
---

# Getting started

Install the [package](./install.md) and read the [guide](../guide/index.md#setup).

## Usage

\`\`\`js
import { thing } from 'thing';
\`\`\`

| a | b |
|---|---|
| 1 | 2 |

- [x] done[^1]
- [ ] *todo* with \`code\`

[^1]: A note.
`;

const smallMdx = `import { Box } from './box.js'
export const meta = { title: 'Small' }

# Hello {meta.title}

<Box kind="note" count={2}>
  Some **bold** text and a [link](https://example.com).
</Box>

## Details

{[1, 2].map((n) => <span key={n}>{n}</span>)}

![logo](./logo.png)
`;

// The stress documents by name; null when what it is built from is missing.
export function stressDocument(name) {
  const file = path.join(corpus, 'md', `${name}.md`);
  switch (name) {
    case 'book x10': {
      const chapters = corpusDocuments('md').map((d) => d.options.value);
      if (chapters.length === 0) return null;
      return document(Array(10).fill(chapters.join('\n\n')).join('\n\n'), file);
    }
    case 'dense line': {
      const unit = 'word *em* `code` [l](./x.md) ';
      return document(unit.repeat(Math.ceil(4e6 / unit.length)), file);
    }
    case 'headings':
      return document('## Same\n\n'.repeat(100000), file);
    // Documents of many small blocks, as changelogs and long lists are: 2 MB each.
    case 'tiny paragraphs':
      return document('a\n\n'.repeat(Math.ceil(2e6 / 3)), file);
    case 'long list':
      return document('- item\n'.repeat(Math.ceil(2e6 / 7)), file);
    case 'small.md':
      return document(smallMarkdown, path.join(corpus, 'md', 'small.md'));
    case 'small.mdx':
      return document(smallMdx, path.join(corpus, 'mdx', 'small.mdx'));
  }
  throw new Error(`unknown stress document ${name}`);
}

// Repeats fn for at least `seconds`; returns MB/s for `bytes` per call.
export function throughput(bytes, seconds, fn) {
  fn();  // warm up
  const start = process.hrtime.bigint();
  let rounds = 0;
  let elapsed = 0;
  do {
    fn();
    rounds++;
    elapsed = Number(process.hrtime.bigint() - start) / 1e9;
  } while (elapsed < seconds);
  return (bytes * rounds) / elapsed / 1e6;
}

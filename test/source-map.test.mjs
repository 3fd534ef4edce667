// The source map the bundler plugins give a page: the places it names in the
// document hold the text the code has there, also on long lines full of
// characters outside the BMP and of accented letters, whose UTF-16 columns
// differ from their byte columns.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { test } from 'node:test';

const require = createRequire(import.meta.url);
const { compileReportSync } = require('vellum-mdx/tooling');
const { sourceMap } = require('../integrations/source-map.js');

const base64 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';

// The mappings as [generated line, generated column, source line, source column] (source ones absent where unmapped).
function decode(mappings) {
  const out = [];
  const state = [0, 0, 0, 0];
  mappings.split(';').forEach((line, lineIndex) => {
    state[0] = 0;
    for (const segment of line.split(',').filter(Boolean)) {
      const values = [];
      let value = 0;
      let shift = 0;
      for (const c of segment) {
        const digit = base64.indexOf(c);
        value += (digit & 31) << shift;
        if (digit & 32) {
          shift += 5;
        } else {
          values.push(value & 1 ? -(value >>> 1) : value >>> 1);
          value = 0;
          shift = 0;
        }
      }
      state[0] += values[0];
      if (values.length === 1) {
        out.push([lineIndex, state[0]]);
        continue;
      }
      state[1] += values[1];
      state[2] += values[2];
      state[3] += values[3];
      out.push([lineIndex, state[0], state[2], state[3]]);
    }
  });
  return out;
}

test('each text of the code maps to the place of the same text in the document, on long lines of wide characters', () => {
  const line = Array.from({ length: 120 }, (_, i) => `wörd${i} 😀*ém*𝒳 [lïnk](./a.md) `).join('');
  const value = `# Tïtle 👋🏽\n\n${line}\n\n<Note title="ü😀">x😀y ${'ä'.repeat(70)}z</Note>\n\nlast 🎉 *end*\n`;
  const report = compileReportSync({ value, filepath: '/docs/page.mdx', development: false, root: '/docs' });
  assert.deepEqual(report.problems, []);
  const { code } = report.result;
  const map = sourceMap({ code, document: value, places: report.codePlaces, filepath: '/docs/page.mdx' });
  const codeLines = code.split('\n');
  const documentLines = value.split('\n');
  let compared = 0;
  for (const [line, column, sourceLine, sourceColumn] of decode(map.mappings)) {
    if (sourceLine === undefined) continue;
    // A string of the document's text starts there (its quote is the place):
    // the document has the same first character at the place the map names.
    if (codeLines[line][column] !== '"') continue;
    const char = String.fromCodePoint(codeLines[line].codePointAt(column + 1));
    if (!/[\p{L}\p{So}]/u.test(char)) continue;
    assert.equal(String.fromCodePoint(documentLines[sourceLine].codePointAt(sourceColumn)), char, `code ${line + 1}:${column}`);
    compared++;
  }
  assert.ok(compared >= 3 * 120, `${compared} places compared`);
});

'use strict';
// A source map from a page's code back to its document, built from the
// places the compiler noted while printing the code (tooling's codePlaces:
// pairs of byte offsets, code and document). Columns count UTF-16 code units,
// as JavaScript tools read them.
const { columnIn, utf16Offsets } = require('../lib/utf16.js');

const noPlace = 0xffffffff;
const base64 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';

function vlq(value) {
  let rest = value < 0 ? (-value << 1) | 1 : value << 1;
  let out = '';
  do {
    let digit = rest & 31;
    rest >>>= 5;
    if (rest > 0) digit |= 32;
    out += base64[digit];
  } while (rest > 0);
  return out;
}

// Line and UTF-16 column of byte offsets into one text, for offsets asked in
// any order (lineStarts holds the byte offset of every line's start).
function locator(bytes) {
  const lineStarts = [0];
  for (let i = bytes.indexOf(10); i !== -1; i = bytes.indexOf(10, i + 1)) lineStarts.push(i + 1);
  const utf16 = utf16Offsets(bytes);
  return (offset) => {
    let low = 0;
    let high = lineStarts.length - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (lineStarts[middle] <= offset) low = middle;
      else high = middle - 1;
    }
    return { line: low, column: columnIn(utf16, lineStarts[low], offset) };
  };
}

// `code` and `document` are the texts; `places` the flat Uint32Array of byte
// offsets; code past `mappedLength` bytes (text added after the compiler's)
// maps nowhere.
function sourceMap({ code, document, places, filepath, mappedLength = Buffer.byteLength(code) }) {
  const codeAt = locator(Buffer.from(code));
  const documentAt = locator(Buffer.from(document));
  const lines = [];
  let previous = { source: 0, line: 0, column: 0 };
  let segments = [];
  let line = 0;
  let column = 0;
  const add = (output, from) => {
    const at = codeAt(output);
    while (line < at.line) {
      lines.push(segments.join(','));
      segments = [];
      line += 1;
      column = 0;
    }
    let segment = vlq(at.column - column);
    column = at.column;
    if (from) {
      segment += vlq(0 - previous.source) + vlq(from.line - previous.line) + vlq(from.column - previous.column);
      previous = { source: 0, line: from.line, column: from.column };
    }
    segments.push(segment);
  };
  for (let i = 0; i + 1 < places.length; i += 2) {
    if (places[i] >= mappedLength) break;
    add(places[i], places[i + 1] === noPlace ? null : documentAt(places[i + 1]));
  }
  if (mappedLength < Buffer.byteLength(code)) add(mappedLength, null);
  lines.push(segments.join(','));
  return { version: 3, sources: [filepath], sourcesContent: [document], names: [], mappings: lines.join(';') };
}

module.exports = { sourceMap };

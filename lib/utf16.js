'use strict';
// Places in a UTF-8 text told the way JavaScript tools and editors tell them:
// columns in UTF-16 code units. The compiler counts bytes.

// UTF-16 units a UTF-8 byte stands for: one for a byte that starts a
// character, two for one that starts a 4-byte character (a surrogate pair).
const unitsOf = (byte) => ((byte & 0xc0) === 0x80 ? 0 : byte >= 0xf0 ? 2 : 1);

// The UTF-16 offset of any byte offset into `bytes`, asked in any order: the
// count is kept at every 64th byte and the rest counted from there, so a
// place on a long line costs no more than one on a short one.
function utf16Offsets(bytes) {
  const step = 64;
  const marks = new Uint32Array(Math.floor(bytes.length / step) + 1);
  let units = 0;
  for (let i = 0; i <= bytes.length; i++) {
    if (i % step === 0) marks[i / step] = units;
    if (i < bytes.length) units += unitsOf(bytes[i]);
  }
  return (offset) => {
    let at = offset - (offset % step);
    let count = marks[at / step];
    for (; at < offset; at++) count += unitsOf(bytes[at]);
    return count;
  };
}

// The UTF-16 column (from 0) of a byte offset on the line that starts at byte lineStart.
function columnIn(utf16, lineStart, offset) {
  return utf16(offset) - utf16(lineStart);
}

module.exports = { columnIn, utf16Offsets };

'use strict';
// The native module hands a result's links and table of contents over
// packed, each list as one string of its texts and a Uint32Array of their
// lengths (and, for the table of contents, of each item's depth): V8 makes
// the lists here at a fraction of what setting each element and property
// through Node-API costs.

function unpackTexts([texts, lengths]) {
  const list = [];
  let at = 0;
  for (let i = 0; i < lengths.length; i++) list.push(texts.slice(at, (at += lengths[i])));
  return list;
}

function unpackToc([texts, numbers]) {
  const toc = [];
  let at = 0;
  for (let i = 0; i < numbers.length; i += 3) {
    const text = texts.slice(at, (at += numbers[i]));
    const id = texts.slice(at, (at += numbers[i + 1]));
    toc.push({ text, id, depth: numbers[i + 2] });
  }
  return toc;
}

// The result with its lists unpacked; null stays null.
function unpackResult(result) {
  if (result == null) return result;
  result.links = unpackTexts(result.links);
  result.toc = unpackToc(result.toc);
  return result;
}

module.exports = { unpackResult };

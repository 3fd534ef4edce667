'use strict';
// The native module hands a result's table of contents over packed, as one
// string of every item's text and id and a Uint32Array of their lengths and
// the item's depth: V8 makes the item objects here at a fraction of what
// setting each property through Node-API costs.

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

// The result with its table of contents as objects; null stays null.
function unpackResult(result) {
  if (result != null) result.toc = unpackToc(result.toc);
  return result;
}

module.exports = { unpackResult };

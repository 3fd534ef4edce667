'use strict';
// Provisional: compiles through the main module until the tooling entry
// (problems, exported names) is available; its problems then reach only
// standard error, and the document's own exports are not known.
const { compile } = require('../index.js');

async function compileReport(options) {
  try {
    const result = await compile(options);
    return { result, problems: [], links: [], headingIds: [], exportedNames: [] };
  } catch (error) {
    if (error.code !== 'GenericFailure') throw error;
    return { result: null, problems: [{ severity: 'error', source: 'frontmatter', message: error.message, start: null, end: null }], links: [], headingIds: [], exportedNames: [] };
  }
}

module.exports = { compileReport };

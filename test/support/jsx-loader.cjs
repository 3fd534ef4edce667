// The JSX of the fixtures' own components for webpack (a project would use babel-loader or similar).
const esbuild = require('esbuild');
module.exports = function (source) { return esbuild.transformSync(source, { loader: 'jsx', jsx: 'automatic', format: 'esm' }).code; };

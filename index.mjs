// The ES module entry: the same two functions as the CommonJS entry, which it
// loads, so both share one native module.
import native from './index.js';

export const { compile, compileSync } = native;
export default native;

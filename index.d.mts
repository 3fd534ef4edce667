export * from './index.js';
import * as vellum from './index.js';
export default vellum;

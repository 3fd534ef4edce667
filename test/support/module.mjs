// Loads the package the way a user does (its `main`), from the build directory
// the test run uses.
import { createRequire } from 'node:module';
import path from 'node:path';

import { buildDir, root as repoRoot } from '../../scripts/host.mjs';

export { buildDir, repoRoot };
process.env.VELLUM_BUILD_DIR = path.relative(repoRoot, buildDir);

const require = createRequire(import.meta.url);
export const vellum = require(repoRoot);
export const corpusDir = path.resolve(repoRoot, '..', 'shared', 'corpus');

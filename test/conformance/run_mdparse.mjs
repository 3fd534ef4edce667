// Runs a list of Markdown documents through one mdparse process in batch mode.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');

export function mdparsePath() {
  const buildDir = resolve(repoRoot, process.env.VELLUM_BUILD_DIR || 'build');
  return resolve(buildDir, 'bin', 'mdparse');
}

export function haveMdparse() {
  return existsSync(mdparsePath());
}

export function renderBatch(documents, flags) {
  const out = execFileSync(mdparsePath(), [...flags, '--batch-html'], {
    input: JSON.stringify(documents),
    maxBuffer: 1 << 28,
  });
  return JSON.parse(out.toString('utf8'));
}

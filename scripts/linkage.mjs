// What a prebuilt module asks of the system that loads it, read from its ELF
// headers the way the dynamic loader reads them, and whether that fits every
// glibc system from glibcTarget on.
import { spawnSync } from 'node:child_process';

// glibc 2.28 is RHEL 8's (Debian 11 and Ubuntu 20.04 have 2.31); GCC 8's
// libgcc_s goes with it.
export const glibcTarget = '2.28';
const versionTargets = { GLIBC: glibcTarget, GCC: '7.0.0' };
// Shared libraries every glibc system has; anything else must be linked in.
const systemLibraries = new Set(['libc.so.6', 'libm.so.6', 'ld-linux-x86-64.so.2', 'libpthread.so.0', 'libdl.so.2', 'libgcc_s.so.1']);
// Names a module may leave to the process that loads it: Node-API's.
const fromNode = /^(napi|node_api)_/;

export const newer = (a, b) => a.localeCompare(b, 'en', { numeric: true }) > 0;

function tool(command, args) {
  const result = spawnSync(command, args, { encoding: 'utf8', maxBuffer: 64 << 20 });
  if (result.status !== 0) throw new Error(`${command} ${args.join(' ')} failed: ${result.stderr || result.error?.message}`);
  return result.stdout;
}

// The shared libraries a module needs, the newest version of each kind
// (GLIBC, GCC) it names, and the names it uses that no library defines.
export function linkage(file) {
  const needed = [...tool('readelf', ['-d', file]).matchAll(/\(NEEDED\)\s+Shared library: \[([^\]]+)\]/g)].map((m) => m[1]);
  const newest = {};
  const needs = tool('readelf', ['-V', '-W', file]).split(/^Version needs section/m)[1] ?? '';
  for (const [, kind, version] of needs.matchAll(/Name: ([A-Z]+)_([0-9][0-9.]*)/g)) {
    if (!newest[kind] || newer(version, newest[kind])) newest[kind] = version;
  }
  const unbound = [];
  for (const line of tool('objdump', ['-T', file]).split('\n')) {
    // A strong undefined name without a version is bound to no library.
    // (objdump writes "Base", or nothing where the object has no versions at all.)
    const m = /^[0-9a-f]+ (.*)\*UND\*\s+[0-9a-f]+\s+(?:(\S+)\s+)?(\S+)$/.exec(line);
    if (m && !/\bw\b/.test(m[1]) && (m[2] ?? 'Base') === 'Base' && !fromNode.test(m[3])) unbound.push(m[3]);
  }
  return { needed, newest, unbound };
}

// Everything that would keep the module from loading on a system with
// glibcTarget, as sentences; empty when it fits.
export function loadRequirements(file) {
  const { needed, newest, unbound } = linkage(file);
  const problems = [];
  const foreign = needed.filter((library) => !systemLibraries.has(library));
  if (foreign.length > 0) problems.push(`links ${foreign.join(', ')} dynamically (configure the build with VELLUM_STATIC_RUNTIME=ON)`);
  if (unbound.length > 0) problems.push(`uses ${unbound.join(', ')}, which no library it links defines`);
  for (const [kind, target] of Object.entries(versionTargets)) {
    if (newest[kind] && newer(newest[kind], target)) problems.push(`needs ${kind}_${newest[kind]}, newer than ${kind}_${target}`);
  }
  return { problems, newest };
}

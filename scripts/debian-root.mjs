// A Debian 11 (bullseye, glibc 2.31) root, made once with debootstrap and kept
// in a cache folder. The prebuilt modules are compiled against its C library
// (cmake/glibc-sysroot.cmake), and the package test runs them inside it.
//   node scripts/debian-root.mjs   (makes the root when missing, prints its path)
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, readlinkSync, renameSync, rmSync, symlinkSync, unlinkSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { aptInstall, onPath } from './host.mjs';

export const suite = 'bullseye';
// The C library's headers and link files; the base system has its runtime
// libraries (and libgcc_s and libstdc++ for the package test's node).
const packages = ['libc6-dev'];
const mirror = process.env.VELLUM_DEBIAN_MIRROR || 'http://deb.debian.org/debian';
// debootstrap checks the suite's Release file against this keyring, so nothing unsigned is unpacked.
const keyring = '/usr/share/keyrings/debian-archive-keyring.gpg';

export function cacheDir() {
  if (process.env.VELLUM_CACHE_DIR) return path.resolve(process.env.VELLUM_CACHE_DIR);
  return path.join(process.env.XDG_CACHE_HOME || path.join(os.homedir(), '.cache'), 'vellum-mdx');
}

export const rootDir = () => path.join(cacheDir(), `debian-${suite}-amd64`);

// What the finished root says about itself; a root without it (an interrupted
// run) or made for other packages is made again.
const stamp = { suite, packages };
const stampFile = (root) => path.join(root, '.vellum-root.json');

function ready(root) {
  try {
    return JSON.stringify(JSON.parse(readFileSync(stampFile(root), 'utf8'))) === JSON.stringify(stamp);
  } catch {
    return false;
  }
}

// Why the root cannot be made here, or null when it can.
function obstacle() {
  if (process.platform !== 'linux' || process.arch !== 'x64') return 'the root is made on Linux x64 only';
  if (typeof process.getuid !== 'function' || process.getuid() !== 0) return 'debootstrap and chroot need root';
  if (!existsSync(keyring)) return `${keyring} is missing (Debian: apt-get install debian-archive-keyring)`;
  return null;
}

// debootstrap and the chroot it runs live in sbin, which a user's PATH may lack.
const env = { ...process.env, PATH: `${process.env.PATH || '/usr/bin:/bin'}:/usr/sbin:/sbin`, DEBIAN_FRONTEND: 'noninteractive' };
const has = (command) => onPath(command, env) !== null;

// Run as root only (see obstacle), so apt-get may install.
function ensureDebootstrap() {
  if (has('debootstrap')) return null;
  if (!has('apt-get')) return 'debootstrap is missing and there is no apt-get to install it';
  const failed = aptInstall(['apt-get'], ['debootstrap'], { stdio: 'pipe', env });
  if (failed) return failed;
  return has('debootstrap') ? null : 'debootstrap is missing after installing it';
}

// Absolute links inside the root (libc.so.6, ld-linux's path in /lib64) point
// at this machine's files when the compiler reads the root from outside: each
// becomes a link relative to its own place in the root.
function relativizeLinks(root, dir) {
  let entries;
  try {
    entries = readdirSync(path.join(root, dir), { withFileTypes: true });
  } catch {
    return;
  }
  for (const entry of entries) {
    const rel = path.join(dir, entry.name);
    const full = path.join(root, rel);
    if (entry.isSymbolicLink()) {
      const target = readlinkSync(full);
      if (!path.isAbsolute(target)) continue;
      unlinkSync(full);
      symlinkSync(path.relative(path.dirname(path.join('/', rel)), target) || '.', full);
    } else if (entry.isDirectory()) {
      relativizeLinks(root, rel);
    }
  }
}

// Removes a root that debootstrap may have left with /proc or /sys mounted in
// it (when it was stopped): those are unmounted first, deepest first, so that
// removing the folder never reaches into them.
function removeRoot(dir) {
  let mounts = [];
  try {
    mounts = readFileSync('/proc/self/mounts', 'utf8')
      .split('\n')
      .map((line) => line.split(' ')[1]?.replace(/\\040/g, ' '))
      .filter((point) => point && (point === dir || point.startsWith(`${dir}/`)));
  } catch {}
  for (const point of mounts.sort().reverse()) spawnSync('umount', ['-l', point], { env, stdio: 'ignore' });
  rmSync(dir, { recursive: true, force: true });
}

// Returns { root } with the root's path, or { reason } saying why there is none.
export function ensureDebianRoot({ log = (line) => console.error(line) } = {}) {
  const root = rootDir();
  if (ready(root)) return { root };
  const blocked = obstacle() || ensureDebootstrap();
  if (blocked) return { reason: blocked };

  mkdirSync(cacheDir(), { recursive: true });
  const partial = `${root}.partial-${process.pid}`;
  removeRoot(partial);
  log(`vellum-mdx: making a Debian ${suite} root in ${root} (once; later runs reuse it)`);
  // A stalled download ends the attempt rather than the test run.
  const result = spawnSync('debootstrap', ['--variant=minbase', `--keyring=${keyring}`, `--include=${packages.join(',')}`, suite, partial, mirror], {
    env,
    encoding: 'utf8',
    maxBuffer: 64 << 20,
    timeout: 10 * 60 * 1000,
  });
  if (result.status !== 0) {
    const tail = `${result.stdout || ''}${result.stderr || ''}`.trim().split('\n').slice(-5).join('\n');
    removeRoot(partial);
    return { reason: `debootstrap ${suite} from ${mirror} failed (${result.error?.message || `exit ${result.status}`}):\n${tail}` };
  }
  // Downloaded packages are not needed once unpacked.
  rmSync(path.join(partial, 'var', 'cache', 'apt', 'archives'), { recursive: true, force: true });
  for (const dir of ['usr/lib', 'usr/lib64', 'usr/include']) relativizeLinks(partial, dir);
  writeFileSync(stampFile(partial), `${JSON.stringify(stamp)}\n`);
  // Another run may have finished first; either root serves.
  if (ready(root)) {
    removeRoot(partial);
    return { root };
  }
  removeRoot(root);
  renameSync(partial, root);
  return { root };
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const { root, reason } = ensureDebianRoot();
  if (!root) {
    console.error(`vellum-mdx: no Debian ${suite} root: ${reason}`);
    process.exit(1);
  }
  console.log(root);
}

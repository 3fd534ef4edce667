// What the scripts ask of the checkout and the machine: where the build goes,
// how many cores there are, whether a command is on PATH, and installing
// Debian packages where that is permitted (as root, or through password-less
// sudo). The install script uses it too, so the package ships it.
import { spawnSync } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
export const buildDir = process.env.VELLUM_BUILD_DIR ? path.resolve(root, process.env.VELLUM_BUILD_DIR) : path.join(root, 'build');

export const cores = () => Math.max(1, os.availableParallelism ? os.availableParallelism() : os.cpus().length);

// One step of a script, run in the checkout with its output shown under
// "== name"; a step that fails ends the script with the step's status.
export function step(name, command, args, env = process.env) {
  console.log(`\n== ${name}`);
  const result = spawnSync(command, args, { stdio: 'inherit', cwd: root, env });
  if (result.status !== 0) {
    console.error(`\n${name} failed`);
    process.exit(result.status || 1);
  }
}

// The command's path, or null when PATH has no such command.
export function onPath(command, env = process.env) {
  const found = spawnSync('sh', ['-c', `command -v ${command}`], { encoding: 'utf8', env });
  return found.status === 0 ? found.stdout.trim() : null;
}

// apt-get as a command that may install: itself as root, through sudo -n
// where sudo asks no password; null where there is no apt-get or no such right.
export function aptGet(env = process.env) {
  if (!onPath('apt-get', env)) return null;
  if (process.getuid?.() === 0) return ['apt-get'];
  return spawnSync('sudo', ['-n', 'true'], { stdio: 'ignore' }).status === 0 ? ['sudo', '-n', 'apt-get'] : null;
}

// Updates the package lists and installs `names` with the command aptGet()
// gave. Returns null, or what failed: the step, and its own words when its
// output is captured (stdio 'pipe').
export function aptInstall(apt, names, { stdio = 'inherit', env = process.env } = {}) {
  const options = { stdio, encoding: 'utf8', env: { ...env, DEBIAN_FRONTEND: 'noninteractive' } };
  for (const args of [['update', '-qq'], ['install', '-y', '-qq', ...names]]) {
    const [command, ...rest] = [...apt, ...args];
    const result = spawnSync(command, rest, options);
    if (result.status === 0) continue;
    const why = result.error ? result.error.message : `exited with ${result.status}`;
    const said = (result.stderr || '').trim();
    return `apt-get ${args.join(' ')} ${said ? `failed: ${said}` : why}`;
  }
  return null;
}

// Those of `names` that the Ninja build in `dir` has as targets.
export function definedTargets(dir, names) {
  return names.filter((name) => spawnSync('ninja', ['-C', dir, '-t', 'query', name], { stdio: 'ignore' }).status === 0);
}

#!/usr/bin/env node
// npm run package: the package tarball and the tarball of the platform package
// that carries the prebuilt native modules for this system (Linux x64 glibc),
// both under build/package/. The package names the platform package as an
// optional dependency, so npm installs it where it fits and the package loads
// without building anything at install time.
import { spawnSync } from 'node:child_process';
import { copyFileSync, cpSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const buildDir = process.env.VELLUM_BUILD_DIR ? path.resolve(root, process.env.VELLUM_BUILD_DIR) : path.join(root, 'build');
const outDir = path.join(buildDir, 'package');
const { moduleNames, platformPackage } = createRequire(import.meta.url)('../lib/native.js');
const manifest = JSON.parse(readFileSync(path.join(root, 'package.json'), 'utf8'));

// Shared libraries every glibc system has; anything else must be linked in.
const systemLibraries = new Set(['libc.so.6', 'libm.so.6', 'ld-linux-x86-64.so.2', 'libpthread.so.0', 'libdl.so.2']);

function fail(message) {
  console.error(`package: ${message}`);
  process.exit(1);
}

function run(command, args, options = {}) {
  const result = spawnSync(command, args, { encoding: 'utf8', ...options });
  if (result.status !== 0) fail(`${command} ${args.join(' ')} failed:\n${result.stdout || ''}${result.stderr || ''}${result.error?.message || ''}`);
  return result.stdout;
}

// The shared libraries a module needs at load time, and the newest glibc symbol version it uses.
function linkage(file) {
  const needed = [...run('readelf', ['-d', file]).matchAll(/\(NEEDED\)\s+Shared library: \[([^\]]+)\]/g)].map((m) => m[1]);
  const versions = [...run('objdump', ['-T', file]).matchAll(/GLIBC_([0-9.]+)/g)].map((m) => m[1]);
  const newest = versions.sort((a, b) => a.localeCompare(b, 'en', { numeric: true })).at(-1);
  return { needed, glibc: newest };
}

// npm pack of a staged directory; returns the tarball's path.
function pack(dir) {
  const [info] = JSON.parse(run('npm', ['pack', '--json', '--pack-destination', outDir], { cwd: dir }));
  return path.join(outDir, info.filename);
}

if (process.platform !== 'linux' || process.arch !== 'x64' || platformPackage() === null) fail('the prebuilt package is made on Linux x64 with glibc only');
run(process.execPath, [path.join(root, 'scripts', 'build.mjs')], { cwd: root, stdio: ['ignore', 'ignore', 'inherit'] });

rmSync(outDir, { recursive: true, force: true });
mkdirSync(outDir, { recursive: true });

// The platform package: the modules and a manifest that npm installs only on a matching system.
const prebuilt = platformPackage();
const prebuiltDir = path.join(outDir, prebuilt);
mkdirSync(prebuiltDir);
let glibc = '0';
const files = [];
// Every module the build defines (ninja knows its target).
const built = moduleNames.filter((name) => spawnSync('ninja', ['-C', buildDir, '-t', 'query', name], { stdio: 'ignore' }).status === 0);
for (const name of built) {
  const file = path.join(buildDir, `${name}.node`);
  try {
    copyFileSync(file, path.join(prebuiltDir, `${name}.node`));
  } catch {
    fail(`${file} is missing: the build did not make it`);
  }
  const { needed, glibc: version } = linkage(file);
  const foreign = needed.filter((library) => !systemLibraries.has(library));
  if (foreign.length > 0) fail(`${name}.node links ${foreign.join(', ')} dynamically; configure the build with VELLUM_STATIC_RUNTIME=ON`);
  if (version.localeCompare(glibc, 'en', { numeric: true }) > 0) glibc = version;
  files.push(`${name}.node`);
}
writeFileSync(
  path.join(prebuiltDir, 'package.json'),
  `${JSON.stringify(
    {
      name: prebuilt,
      version: manifest.version,
      description: `The prebuilt native modules of ${manifest.name} for Linux x64 with glibc ${glibc} or newer.`,
      license: manifest.license,
      os: ['linux'],
      cpu: ['x64'],
      libc: ['glibc'],
      files,
    },
    null,
    2,
  )}\n`,
);
writeFileSync(path.join(prebuiltDir, 'README.md'), `# ${prebuilt}\n\nThe native modules of \`${manifest.name}\` built for Linux x64 (glibc ${glibc} or newer, libyaml and the C++ runtime linked in). Install \`${manifest.name}\`; npm adds this package where it fits.\n`);

// The package itself: its files as published, with the platform package as an optional dependency.
const packageDir = path.join(outDir, manifest.name);
mkdirSync(packageDir);
for (const entry of [...manifest.files, 'README.md']) cpSync(path.join(root, entry), path.join(packageDir, entry), { recursive: true });
const published = { ...manifest, optionalDependencies: { ...manifest.optionalDependencies, [prebuilt]: manifest.version } };
delete published.devDependencies;
published.scripts = { install: manifest.scripts.install };
writeFileSync(path.join(packageDir, 'package.json'), `${JSON.stringify(published, null, 2)}\n`);

const tarballs = [pack(packageDir), pack(prebuiltDir)];
rmSync(packageDir, { recursive: true, force: true });
rmSync(prebuiltDir, { recursive: true, force: true });
for (const tarball of tarballs) console.log(path.relative(process.cwd(), tarball));
console.log(`the prebuilt modules need glibc ${glibc} or newer`);

#!/usr/bin/env node
// npm run package: the package tarball and the tarball of the platform package
// that carries the prebuilt native modules for this system (Linux x64 glibc),
// both under build/package/. The package names the platform package as an
// optional dependency, so npm installs it where it fits and the package loads
// without building anything at install time.
//
// The prebuilt modules are compiled against the C library of a Debian 11 root
// (scripts/debian-root.mjs) into build/portable/, so that they load on every
// glibc system from glibcTarget on, and the script fails when they would need
// more.
import { spawnSync } from 'node:child_process';
import { copyFileSync, cpSync, existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

import { ensureDebianRoot, suite } from './debian-root.mjs';
import { buildDir, definedTargets, root } from './host.mjs';
import { glibcTarget, loadRequirements, newer } from './linkage.mjs';

const outDir = path.join(buildDir, 'package');
const portableDir = path.join(buildDir, 'portable');
const { moduleNames, platformPackage } = createRequire(import.meta.url)('../lib/native.js');
const manifest = JSON.parse(readFileSync(path.join(root, 'package.json'), 'utf8'));

function fail(message) {
  console.error(`package: ${message}`);
  process.exit(1);
}

function run(command, args, options = {}) {
  const result = spawnSync(command, args, { encoding: 'utf8', ...options });
  if (result.status !== 0) fail(`${command} ${args.join(' ')} failed:\n${result.stdout || ''}${result.stderr || ''}${result.error?.message || ''}`);
  return result.stdout;
}

// npm pack of a staged directory; returns the tarball's path.
function pack(dir) {
  const [info] = JSON.parse(run('npm', ['pack', '--json', '--pack-destination', outDir], { cwd: dir }));
  return path.join(outDir, info.filename);
}

if (process.platform !== 'linux' || process.arch !== 'x64' || platformPackage() === null) fail('the prebuilt package is made on Linux x64 with glibc only');
const debian = ensureDebianRoot();
if (!debian.root) fail(`the prebuilt modules are compiled against a Debian ${suite} root, and there is none: ${debian.reason}`);
// The Node modules alone, with this machine's compiler and the root's C library.
const configured = (() => {
  try {
    return /^VELLUM_SYSROOT:\w+=(.*)$/m.exec(readFileSync(path.join(portableDir, 'CMakeCache.txt'), 'utf8'))?.[1] === debian.root;
  } catch {
    return false;
  }
})();
if (!configured || !existsSync(path.join(portableDir, 'build.ninja'))) {
  rmSync(portableDir, { recursive: true, force: true });
  // libyaml as this machine has it, the version the tests run against: its
  // static library, and its header copied aside (its folder holds this
  // machine's C headers, which must stay off the include path).
  const yaml = (variable) => run('pkg-config', [`--variable=${variable}`, 'yaml-0.1']).trim();
  const yamlInclude = path.join(portableDir, 'yaml-include');
  mkdirSync(yamlInclude, { recursive: true });
  copyFileSync(path.join(yaml('includedir'), 'yaml.h'), path.join(yamlInclude, 'yaml.h'));
  run('cmake', ['-S', root, '-B', portableDir, '-G', 'Ninja', '-DCMAKE_BUILD_TYPE=Release', '-DVELLUM_TESTS=OFF',
    `-DCMAKE_TOOLCHAIN_FILE=${path.join(root, 'cmake', 'glibc-sysroot.cmake')}`, `-DVELLUM_SYSROOT=${debian.root}`,
    `-DYAML_INCLUDE_DIR=${yamlInclude}`, `-DYAML_STATIC_LIBRARY=${path.join(yaml('libdir'), 'libyaml.a')}`]);
}
// Every module the build defines (ninja knows its target).
const built = definedTargets(portableDir, moduleNames);
console.error(`package: building ${built.join(', ')} against Debian ${suite}'s glibc in ${path.relative(process.cwd(), portableDir) || '.'}`);
run('cmake', ['--build', portableDir, '--target', ...built]);

rmSync(outDir, { recursive: true, force: true });
mkdirSync(outDir, { recursive: true });

// The platform package: the modules and a manifest that npm installs only on a matching system.
const prebuilt = platformPackage();
const prebuiltDir = path.join(outDir, prebuilt);
mkdirSync(prebuiltDir);
let glibc = '0';
const files = [];
for (const name of built) {
  const file = path.join(portableDir, `${name}.node`);
  try {
    copyFileSync(file, path.join(prebuiltDir, `${name}.node`));
  } catch {
    fail(`${file} is missing: the build did not make it`);
  }
  const { problems, newest } = loadRequirements(file);
  if (problems.length > 0) fail(`${name}.node would not load on every system with glibc ${glibcTarget} or newer:\n  ${problems.join('\n  ')}`);
  if (!newest.GLIBC) fail(`${name}.node names no glibc version: readelf found no version needs`);
  if (newer(newest.GLIBC, glibc)) glibc = newest.GLIBC;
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
writeFileSync(
  path.join(prebuiltDir, 'README.md'),
  `# ${prebuilt}\n\nThe native modules of \`${manifest.name}\` for Linux x64. They need glibc ${glibc} or newer and libgcc_s, which every glibc system has (npm's \`libc\` field names no version); libyaml and the C++ runtime are linked in. Install \`${manifest.name}\`; npm adds this package where it fits.\n`,
);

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

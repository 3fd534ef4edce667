#!/usr/bin/env node
// npm run example: builds the example site with Vite and serves the build on
// 127.0.0.1, printing the address. `--port N` picks the port (default 4173,
// any free one when it is taken). For editing pages with live updates, run
// Vite's own server instead: npx vite examples/site
import { createReadStream, statSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const defaultOutDir = path.join(here, '..', '..', 'build', 'example-site');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.map': 'application/json',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.svg': 'image/svg+xml',
};

export async function buildSite(outDir = defaultOutDir) {
  const { build } = await import('vite');
  await build({ configFile: path.join(here, 'vite.config.mjs'), logLevel: 'warn', build: { outDir, emptyOutDir: true } });
  return outDir;
}

// Serves the built files; a path that names no file, or one outside the
// directory, gets the site's page (index.html), whose router shows the route's
// page. A path that does not decode is refused rather than ending the server.
export function serveSite(dir, port = 0) {
  const root = path.resolve(dir);
  const server = http.createServer((request, response) => {
    let pathname;
    try {
      pathname = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400, { 'content-type': 'text/plain; charset=utf-8' });
      response.end('Bad request\n');
      return;
    }
    let file = path.join(root, pathname);
    if (!file.startsWith(root + path.sep) || !isFile(file)) file = path.join(root, 'index.html');
    response.writeHead(200, { 'content-type': types[path.extname(file)] ?? 'application/octet-stream' });
    createReadStream(file).on('error', () => response.destroy()).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve({ server, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}

function isFile(file) {
  try {
    return statSync(file).isFile();
  } catch {
    return false;
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const index = process.argv.indexOf('--port');
  const port = index > 0 ? Number(process.argv[index + 1]) : 4173;
  const dir = await buildSite();
  const { url } = await serveSite(dir, port).catch((error) => (error.code === 'EADDRINUSE' ? serveSite(dir, 0) : Promise.reject(error)));
  console.log(`The example site is served at ${url} (Ctrl-C stops it)`);
}

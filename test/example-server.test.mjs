// The example site's server (npm run example) answers every request and
// serves only the files of the directory it was given.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { serveSite } from '../examples/site/serve.mjs';

// A GET of the path exactly as written (fetch would normalize dot segments).
function get(url, pathname) {
  return new Promise((resolve, reject) => {
    http.get(new URL(url), { path: pathname }, (response) => {
      let body = '';
      response.setEncoding('utf8');
      response.on('data', (chunk) => (body += chunk));
      response.on('end', () => resolve({ status: response.statusCode, type: response.headers['content-type'], body }));
    }).on('error', reject);
  });
}

test('the example server serves the build, falls back to the page, refuses malformed paths and keeps serving', async (t) => {
  const top = mkdtempSync(path.join(os.tmpdir(), 'vellum-serve-'));
  t.after(() => rmSync(top, { recursive: true, force: true }));
  const dir = path.join(top, 'site');
  mkdirSync(path.join(dir, 'assets'), { recursive: true });
  writeFileSync(path.join(dir, 'index.html'), '<p>page</p>');
  writeFileSync(path.join(dir, 'assets', 'app.js'), 'app()');
  writeFileSync(path.join(top, 'secret.txt'), 'secret');
  const { server, url } = await serveSite(dir);
  t.after(() => server.close());

  const cases = [
    ['/', 200, 'text/html; charset=utf-8', '<p>page</p>'],
    ['/assets/app.js', 200, 'text/javascript; charset=utf-8', 'app()'],
    ['/guide/getting-started', 200, 'text/html; charset=utf-8', '<p>page</p>'],
    ['/assets', 200, 'text/html; charset=utf-8', '<p>page</p>'],
    ['/../secret.txt', 200, 'text/html; charset=utf-8', '<p>page</p>'],
    ['/%2e%2e/secret.txt', 200, 'text/html; charset=utf-8', '<p>page</p>'],
    ['/%2e%2e%2fsecret.txt', 200, 'text/html; charset=utf-8', '<p>page</p>'],
    ['/assets%2f..%2f..%2fsecret.txt', 200, 'text/html; charset=utf-8', '<p>page</p>'],
    ['/%E0%A4%A', 400, 'text/plain; charset=utf-8', 'Bad request\n'],
    ['/', 200, 'text/html; charset=utf-8', '<p>page</p>'],
  ];
  for (const [pathname, status, type, body] of cases) {
    assert.deepEqual(await get(url, pathname), { status, type, body }, pathname);
  }
});

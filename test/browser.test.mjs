// The example site in a real browser: Debian's Chromium, driven by
// playwright-core, opens the built site and follows it as a reader does.
// Chromium is installed when it is missing and the machine permits it
// (root, or password-less sudo); otherwise the test is skipped with a notice.
import assert from 'node:assert/strict';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { aptGet, aptInstall, onPath } from '../scripts/host.mjs';
import { buildDir, repoRoot } from './support/module.mjs';

// CHROMIUM_PATH, else Chromium on PATH, else Debian's package when it may be installed.
function findChromium() {
  if (process.env.CHROMIUM_PATH) return { path: process.env.CHROMIUM_PATH };
  const found = onPath('chromium') || (existsSync('/usr/bin/chromium') ? '/usr/bin/chromium' : null);
  if (found) return { path: found };
  const apt = aptGet();
  if (apt === null) return { skip: 'Chromium is missing and may not be installed here (set CHROMIUM_PATH, or apt-get install chromium)' };
  console.log('# installing Debian\'s chromium for the browser test');
  const failed = aptInstall(apt, ['chromium'], { stdio: ['ignore', 'ignore', 'inherit'] });
  if (failed) return { skip: `installing chromium failed (${failed})` };
  return existsSync('/usr/bin/chromium') ? { path: '/usr/bin/chromium' } : { skip: 'chromium was installed but /usr/bin/chromium is missing' };
}

const chromium = findChromium();
if (chromium.skip) console.log(`# browser test skipped: ${chromium.skip}`);
const skip = chromium.skip ?? false;

let context;
let site;
let userDataDir;
const screenshot = path.join(buildDir, 'browser', 'example-site.png');

before(async () => {
  if (skip) return;
  const { buildSite, serveSite } = await import('../examples/site/serve.mjs');
  const dir = await buildSite(path.join(buildDir, 'browser', 'site'));
  site = await serveSite(dir);
  const { chromium: driver } = await import('playwright-core');
  userDataDir = mkdtempSync(path.join(os.tmpdir(), 'vellum-chromium-'));
  // This machine's closed network refuses Chromium's background connections; these switches keep it from making them.
  context = await driver.launchPersistentContext(userDataDir, {
    executablePath: chromium.path,
    headless: true,
    // Scrollbars as a reader sees them, in the screenshot too.
    ignoreDefaultArgs: ['--hide-scrollbars'],
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
});

after(async () => {
  await context?.close();
  site?.server.close();
  if (userDataDir) rmSync(userDataDir, { recursive: true, force: true });
});

test('the built example site: index, sidebar, an internal link, heading anchors, a provided component, an image, a wide code block that scrolls and a tip box', { skip }, async () => {
  const page = context.pages()[0] ?? (await context.newPage());
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('console', (message) => message.type() === 'error' && problems.push(message.text()));
  await page.setViewportSize({ width: 1100, height: 900 });

  await page.goto(site.url);
  assert.equal(await page.locator('main h1').textContent(), 'Welcome to the example site#');
  const sidebar = await page.locator('nav.sidebar > ul > li > a').allTextContents();
  assert.deepEqual(sidebar, ['Welcome to the example site', 'Components in MDX', 'Getting started', 'API reference']);

  // An internal link of the page's text leads to the page it names, without a reload.
  await page.evaluate(() => (window.stillHere = true));
  await page.locator('main a', { hasText: 'getting started guide' }).click();
  await page.waitForURL(`${site.url}guide/getting-started`);
  assert.equal(await page.locator('main h1').textContent(), 'Getting started#');
  assert.equal(await page.evaluate(() => window.stillHere), true);

  // The heading's id, its anchor and the sidebar's table-of-contents entry agree.
  const heading = page.locator('main h2#compile');
  assert.equal(await heading.count(), 1);
  assert.equal(await heading.locator('a.header-anchor').getAttribute('href'), '#compile');
  assert.equal(await page.locator('nav.sidebar a[href="/guide/getting-started#compile"]').textContent(), 'Compile a page');

  // The page's local image is a file of the build that the browser loaded.
  const image = page.locator('main img[alt="The site logo"]');
  assert.match(await image.getAttribute('src'), /^\/assets\/logo-[\w-]+\.png$/);
  await image.evaluate((img) => img.decode());
  assert.ok((await image.evaluate((img) => img.naturalWidth)) > 0);

  // The component guide uses Callout without importing it: the site's provider supplies it.
  await page.locator('nav.sidebar a', { hasText: 'Components in MDX' }).click();
  await page.waitForURL(`${site.url}guide/components`);
  assert.equal(await page.locator('main aside.callout').textContent(), 'Written in guideA component that the page does not import comes from the provider.');
  assert.equal(await page.locator('main [role="tab"]').textContent(), 'npm');

  await page.goto(`${site.url}guide/getting-started`);
  await page.locator('main img').evaluate((img) => img.decode());
  // A code line wider than the column scrolls inside its block; the page keeps the window's width.
  const layout = await page.evaluate(() => {
    const pre = [...document.querySelectorAll('main pre')].find((block) => block.textContent.includes('compileSync({'));
    const before = pre.scrollLeft;
    pre.scrollLeft = 100;
    return {
      pageWidth: document.documentElement.scrollWidth,
      window: window.innerWidth,
      wider: pre.scrollWidth > pre.clientWidth,
      scrolled: pre.scrollLeft - before,
      inColumn: pre.getBoundingClientRect().right <= document.querySelector('main').getBoundingClientRect().right,
    };
  });
  assert.deepEqual(layout, { pageWidth: layout.window, window: layout.window, wider: true, scrolled: 100, inColumn: true });
  await page.locator('main pre', { hasText: 'compileSync({' }).evaluate((pre) => (pre.scrollLeft = 0));
  // The :::tip container is a box of its own, its title set apart.
  const tip = await page.locator('main .vellum-directive.tip').evaluate((box) => {
    const style = getComputedStyle(box);
    const title = getComputedStyle(box.querySelector('.vellum-directive-title'));
    return { tinted: style.backgroundColor !== getComputedStyle(document.body).backgroundColor, edge: style.borderLeftWidth, titleColoured: title.color === style.borderLeftColor, bold: Number(title.fontWeight) >= 600 };
  });
  assert.deepEqual(tip, { tinted: true, edge: '4px', titleColoured: true, bold: true });
  mkdirSync(path.dirname(screenshot), { recursive: true });
  await page.screenshot({ path: screenshot, fullPage: true });
  assert.deepEqual(problems, []);
});

test('under vite dev, editing a page updates it in the browser', { skip }, async () => {
  // A copy of the example, so that the edit leaves the repository's pages alone.
  const copy = path.join(buildDir, 'browser', 'dev');
  rmSync(copy, { recursive: true, force: true });
  for (const dir of ['site', 'docs']) cpSync(path.join(repoRoot, 'examples', dir), path.join(copy, dir), { recursive: true });
  const { createServer } = await import('vite');
  const server = await createServer({ configFile: path.join(copy, 'site', 'vite.config.mjs'), logLevel: 'silent', server: { port: 0 } });
  try {
    await server.listen();
    const page = await context.newPage();
    const problems = [];
    page.on('pageerror', (error) => problems.push(error.message));
    await page.goto(`${server.resolvedUrls.local[0]}guide/getting-started`);
    await page.locator('main h1', { hasText: 'Getting started' }).waitFor();
    const file = path.join(copy, 'docs', 'guide', 'getting-started.md');
    writeFileSync(file, readFileSync(file, 'utf8').replace('# Getting started', '# Getting started, edited'));
    await page.locator('main h1', { hasText: 'Getting started, edited' }).waitFor({ timeout: 15000 });
    assert.equal(await page.locator('nav.sidebar li.current > a').textContent(), 'Getting started, edited');
    assert.deepEqual(problems, []);
    await page.close();
  } finally {
    await server.close();
  }
});

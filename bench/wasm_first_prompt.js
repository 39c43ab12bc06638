// From navigation to the first prompt on the screen, for a program's page in headless Chromium
// (Debian's), each load in a fresh browser context (an empty cache, no service worker): prints
// one line per load, the time in milliseconds of a first visit straight to the program's page
// (which installs the site's service worker and loads the page once more, isolated) and of a
// visit from the index (which has installed it). The page notes when its first output was on
// the screen (consolePage.firstOutputAt, on the clock that starts at the navigation).
//
//   node wasm_first_prompt.js SITE_DIR NODE_MODULES CHROMIUM PROGRAM LOADS
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const [site, nodeModules, chromiumPath, program, loads] = process.argv.slice(2);
const {chromium} = require(path.resolve(nodeModules, 'playwright-core'));

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
};

async function main() {
  const root = path.resolve(site);
  const server = http.createServer((request, response) => {
    const file = path.join(root, path.normalize(new URL(request.url, 'http://x').pathname));
    if (!file.startsWith(root) || !fs.existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {'Content-Type': kTypes[path.extname(file)] || 'text/plain'});
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/run.html?program=${program}`;
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  try {
    const firstPrompt = async (page) => {
      await page.waitForFunction(() => window.consolePage && window.consolePage.firstOutputAt);
      return page.evaluate(() => window.consolePage.firstOutputAt);
    };
    for (let load = 0; load < Number(loads); ++load) {
      let context = await browser.newContext();
      let page = await context.newPage();
      const start = Date.now();
      await page.goto(url);
      // The page loads again once the service worker is in place: the time counts from the
      // first navigation, on the clock the page's own times are taken from.
      await firstPrompt(page);
      const shownAt = await page.evaluate(
          () => performance.timeOrigin + window.consolePage.firstOutputAt);
      const direct = shownAt - start;
      await context.close();

      context = await browser.newContext();
      page = await context.newPage();
      await page.goto(url.replace(/run\.html.*/, 'index.html'));
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.goto(url);
      const fromIndex = await firstPrompt(page);
      await context.close();
      console.log(`${direct.toFixed(1)} ${fromIndex.toFixed(1)}`);
    }
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((error) => {
  console.error(error.stack || String(error));
  process.exit(1);
});

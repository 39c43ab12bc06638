// From navigation to the first prompt on the screen, for a program's page in headless Chromium
// (Debian's), each load in a fresh browser context (an empty cache): prints one time in
// milliseconds per line. The page notes when its first output was on the screen
// (consolePage.firstOutputAt, on the clock that starts at navigation).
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
    for (let load = 0; load < Number(loads); ++load) {
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.goto(url);
      await page.waitForFunction(() => window.consolePage && window.consolePage.firstOutputAt);
      const shown = await page.evaluate(() => window.consolePage.firstOutputAt);
      console.log(shown.toFixed(1));
      await context.close();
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

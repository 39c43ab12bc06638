// From navigation to the first prompt on the screen, for a program's page in headless Chromium
// (Debian's), each load in a fresh browser context (an empty cache, no service worker): prints
// one line per load, the times in milliseconds of a first visit straight to the program's page
// (which installs the site's service worker and loads the page once more, isolated) and from a
// click on the program's link in the index (which has installed it and loaded once more,
// isolated) to the first prompt, then the marks of the latter from the click: the response, the
// page's module, the terminal open, the program's output at the page, on the screen. The
// page notes when its first output was on the screen (consolePage.firstOutputAt, on the clock
// that starts at the navigation); the click's time is taken on the index's clock, and both
// clocks count from the same epoch.
//
//   node wasm_first_prompt.js SITE_DIR NODE_MODULES CHROMIUM PROGRAM LOADS
'use strict';

const path = require('path');

const {serveSite, kChromiumFlags} = require('../web/node/local_site.js');

const [site, nodeModules, chromiumPath, program, loads] = process.argv.slice(2);
const {chromium} = require(path.resolve(nodeModules, 'playwright-core'));

async function untilIsolated(page) {
  for (;;) {
    try {
      if (await page.evaluate(() => self.crossOriginIsolated &&
                              document.readyState === 'complete' &&
                              location.pathname.endsWith('/index.html'))) {
        return;
      }
    } catch (error) {
      if (!/Execution context was destroyed|navigat/.test(String(error))) throw error;
    }
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

async function main() {
  const server = await serveSite(site);
  const url = `http://127.0.0.1:${server.address().port}/run.html?program=${program}`;
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: kChromiumFlags,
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
      // The index installs the service worker and then loads once more, isolated.
      await untilIsolated(page);
      const clickedAt = await page.evaluate((name) => {
        const link = document.querySelector(`a[href="run.html?program=${name}"]`);
        const now = performance.timeOrigin + performance.now();
        link.click();
        return now;
      }, program);
      await page.waitForURL(/run\.html/);
      await firstPrompt(page);
      const fromClick = await page.evaluate(
          () => performance.timeOrigin + window.consolePage.firstOutputAt) - clickedAt;
      // Where the time went, from the click, on standard error: the navigation's response, the
      // page's module, the terminal open, the program's first output at the page (its Worker,
      // started by the page's first script, runs beside the rest), that output on the screen.
      const marks = await page.evaluate(() => {
        const navigation = performance.getEntriesByType('navigation')[0];
        const mark = (name) => performance.getEntriesByName(name)[0].startTime;
        return {origin: performance.timeOrigin, response: navigation.responseEnd,
                module: mark('console-module'), terminal: mark('console-terminal-open'),
                program: mark('console-program-output'), output: window.consolePage.firstOutputAt};
      });
      const since = (time) => (marks.origin + time - clickedAt).toFixed(0);
      console.error(`${program}: from the click: navigation ${since(0)} ms, response ` +
                    `${since(marks.response)}, module ${since(marks.module)}, terminal open ` +
                    `${since(marks.terminal)}, program's output ${since(marks.program)}, ` +
                    `first output ${since(marks.output)}`);
      await context.close();
      const split = [marks.response, marks.module, marks.terminal, marks.program, marks.output];
      console.log([direct.toFixed(1), fromClick.toFixed(1), ...split.map(since)].join(' '));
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

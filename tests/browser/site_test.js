// The site in a real browser: headless Chromium driven by playwright-core, or headless Firefox
// driven by puppeteer-core over WebDriver BiDi (Debian's browsers, never one downloaded), with
// the site served from the build by a server of the test's own. Each case types a dialogue key
// by key and compares what the terminal shows, row by row, and what the program wrote, byte for
// byte; a case in a browser is one CTest test:
//
//   node site_test.js CASE --browser chromium|firefox --browser-path PATH --site DIR
//                          --node-modules DIR --programs DIR --addr2line TOOL --source DIR
//                          [--screenshot FILE]
//
// Every case also checks that the page loaded nothing but the site's own files.
'use strict';

const assert = require('assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {execFileSync} = require('child_process');

const {serveSite, kChromiumFlags} = require('../../web/node/local_site.js');

function parseArguments(argv) {
  const options = {case: argv[0]};
  for (let index = 1; index < argv.length; index += 2) {
    options[argv[index].replace(/^--/, '')] = argv[index + 1];
  }
  for (const required of ['browser', 'browser-path', 'site', 'node-modules', 'programs',
                          'addr2line', 'source']) {
    if (!options[required]) throw new Error(`--${required} is missing`);
  }
  return options;
}

const options = parseArguments(process.argv.slice(2));
const nodeModule = (name) => require(path.resolve(options['node-modules'], name));

// ---------------------------------------------------------------------------------------------
// The browser and the page.

class Browser {
  static async open(origin) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'site-test-profile-'));
    const viewport = {width: 1000, height: 820};
    let context;
    if (options.browser === 'chromium') {
      context = await nodeModule('playwright-core').chromium.launchPersistentContext(profile, {
        executablePath: options['browser-path'],
        headless: true,
        args: kChromiumFlags,
        viewport,
      });
    } else if (options.browser === 'firefox') {
      context = await nodeModule('puppeteer-core').launch({
        browser: 'firefox',
        executablePath: options['browser-path'],
        headless: true,
        userDataDir: profile,
        defaultViewport: viewport,
      });
    } else {
      throw new Error(`no browser ${options.browser}: chromium or firefox`);
    }
    const browser = new Browser(context, profile, origin);
    browser.page = (await context.pages())[0] || await context.newPage();
    browser.page.on('request', (request) => browser.requests.push(request.url()));
    browser.page.on('pageerror', (error) => browser.errors.push(String(error)));
    browser.page.on('console', (message) => {
      if (message.type() === 'error') browser.errors.push(message.text());
    });
    return browser;
  }

  constructor(context, profile, origin) {
    this.context = context;
    this.profile = profile;
    this.origin = origin;
    this.requests = [];
    this.errors = [];
  }

  async close() {
    await this.context.close();
    fs.rmSync(this.profile, {recursive: true, force: true});
  }

  // Waits until `condition` holds in the page (the two drivers take the timeout differently).
  async waitFor(condition) {
    const timeout = {timeout: 20000};
    if (options.browser === 'chromium') {
      await this.page.waitForFunction(condition, null, timeout);
    } else {
      await this.page.waitForFunction(condition, timeout);
    }
  }

  // Presses a key, or a combination such as Control+z, with its modifiers held down.
  async key(combination) {
    const keys = combination === '+' ? ['+'] : combination.split('+');
    const main = keys.pop();
    for (const modifier of keys) await this.page.keyboard.down(modifier);
    await this.page.keyboard.press(main);
    for (const modifier of keys.reverse()) await this.page.keyboard.up(modifier);
  }

  // Opens a program's page and waits until it shows `firstOutput`.
  async run(program, firstOutput) {
    await this.page.goto(`${this.origin}/run.html?program=${program}`);
    await this.waitForScreen((rows) => rows.join('\n').startsWith(firstOutput));
  }

  // The terminal's rows as the page shows them (xterm.js's DOM renderer), blanks at the ends of
  // rows and empty rows at the bottom left out.
  async screen() {
    let rows = [];
    try {
      rows = await this.page.evaluate(() => Array.from(
          document.querySelectorAll('#terminal .xterm-rows > div'), (row) => row.textContent));
    } catch (error) {
      // The page is loading again: the first load of run.html installs the site's service
      // worker, which isolates the page from other origins, and then loads the page anew.
      if (!/Execution context was destroyed|navigat/.test(String(error))) throw error;
    }
    const trimmed = rows.map((row) => row.replace(/\u00a0/g, ' ').replace(/ +$/, ''));
    while (trimmed.length > 0 && trimmed[trimmed.length - 1] === '') trimmed.pop();
    return trimmed;
  }

  async waitForScreen(condition, what = 'the screen') {
    const deadline = Date.now() + 20000;
    let rows = [];
    while (Date.now() < deadline) {
      rows = await this.screen();
      if (condition(rows)) return rows;
      await new Promise((resolve) => setTimeout(resolve, 25));
    }
    throw new Error(`${what} never came; the terminal shows:\n${rows.join('\n')}`);
  }

  // Waits for the end of the run and returns its exit code (null after Ctrl+C) and status text.
  async ended() {
    await this.waitFor(() => !document.getElementById('again').hidden);
    return this.page.evaluate(() => ({
      code: window.consolePage.exitCode,
      status: document.getElementById('status-text').textContent,
    }));
  }

  // What the program wrote to standard output and standard error, as bytes in a Buffer each.
  async transcript() {
    const written = await this.page.evaluate(() => window.consolePage.transcript);
    return {out: Buffer.from(written.out), err: Buffer.from(written.err)};
  }

  // Waits until the program waits for a line that has not been typed: a user types the answer
  // to a question once it is asked. (Keys typed ahead echo at once, as on a console, before
  // the output that comes first when the user waits.)
  async untilAsked() {
    await this.waitFor(() => window.consolePage && window.consolePage.waitingForInput);
  }

  // Types `text` one key after another, once the program asks, and then Enter.
  async typeLine(text) {
    await this.untilAsked();
    for (const key of text) await this.page.keyboard.type(key);
    await this.key('Enter');
  }

  async press(keys) {
    await this.untilAsked();
    for (const key of keys) await this.key(key);
  }

  // Files of the site only; a data: URL (xterm.js's own font, in Firefox) is the page's own
  // text, loaded from nowhere.
  checkOwnFilesOnly() {
    const foreign = this.requests.filter(
        (url) => !url.startsWith(this.origin + '/') && !url.startsWith('data:'));
    assert.deepEqual(foreign, [], 'the page loaded files from elsewhere');
    assert.deepEqual(this.errors, [], 'the page reported errors');
  }
}

// ---------------------------------------------------------------------------------------------
// The cases.

// The worked dialogue of each program: the lines typed, what the screen shows afterwards, and
// what the program wrote to standard output.
const kDialogues = {
  spherevar: {
    prompt: 'Zadej polomer:',
    lines: ['5', ''],
    screen: ['Zadej polomer:5', 'Pro r= 5.00 je V=523.60'],
    out: 'Zadej polomer:Pro r= 5.00 je V=523.60\r\n',
  },
  sphereret: {
    prompt: 'Zadej polomer:',
    lines: ['5', ''],
    screen: ['Zadej polomer:5', 'Pro r=      5.00 je V=523.60'],
    out: 'Zadej polomer:Pro r=      5.00 je V=523.60\r\n',
  },
  meancalc: {
    prompt: 'Zadej pocet cisel',
    lines: ['0', '3', '1', '2', '4', ''],
    screen: ['Zadej pocet cisel', '0', 'Oprav zadani', 'Zadej pocet cisel', '3', 'Zadej cisla',
             '1', '2', '4', 'Prumer =       2'],
    out: 'Zadej pocet cisel\r\nOprav zadani\r\nZadej pocet cisel\r\nZadej cisla\r\n' +
        'Prumer =       2\r\n',
  },
  greetecho: {
    prompt: 'Zadej pozdrav: ',
    lines: ['Ahoj'],
    screen: ['Zadej pozdrav: Ahoj', 'Zadany pozdrav je:Ahoj'],
    out: 'Zadej pozdrav: Zadany pozdrav je:Ahoj\r\n',
  },
  greetrelay: {
    prompt: 'Zadej pozdrav: ',
    lines: ['Ahoj', ''],
    screen: ['Zadej pozdrav: Ahoj', 'Zadany pozdrav je:Ahoj'],
    out: 'Zadej pozdrav: Zadany pozdrav je:Ahoj\r\n',
  },
};

async function typeDialogue(browser, program) {
  const dialogue = kDialogues[program];
  await browser.run(program, dialogue.prompt.trimEnd());
  for (const line of dialogue.lines) await browser.typeLine(line);
  const ended = await browser.ended();
  assert.equal(ended.code, 0, ended.status);
  assert.equal(ended.status, 'The program ended with exit code 0.');
  assert.deepEqual(await browser.screen(), dialogue.screen);
  const written = await browser.transcript();
  assert.equal(written.out.toString('latin1'), dialogue.out);
  assert.equal(written.err.length, 0);
}

// The source line that llvm-symbolizer's addr2line mode gives for a code offset of a program's
// module (bin/<program>.wasm, whose debug information the site's copy leaves out).
function sourceLineOf(program, offset) {
  const answer = execFileSync(options.addr2line, [
    '-e', path.join(options.programs, `${program}.wasm`), `0x${offset.toString(16)}`,
  ]).toString().split('\n')[0];
  const match = /^(.*):(\d+)/.exec(answer);
  assert.ok(match, `addr2line answered "${answer}"`);
  const lines = fs.readFileSync(path.resolve(options.source, match[1]), 'utf8').split('\n');
  return lines[Number(match[2]) - 1].trim();
}

const kCases = {
  async dialogue_spherevar(browser) {
    await typeDialogue(browser, 'spherevar');
    if (options.screenshot) await browser.page.screenshot({path: options.screenshot});
  },
  dialogue_sphereret: (browser) => typeDialogue(browser, 'sphereret'),
  dialogue_meancalc: (browser) => typeDialogue(browser, 'meancalc'),
  dialogue_greetecho: (browser) => typeDialogue(browser, 'greetecho'),
  dialogue_greetrelay: (browser) => typeDialogue(browser, 'greetrelay'),

  // abc for the radius: the report in red under the typed line, exit code 1, and its code
  // offset, given to LLVM's tools with the module, names the statement that read the radius.
  async failure_report(browser) {
    await browser.run('spherevar', 'Zadej polomer:');
    await browser.typeLine('abc');
    const ended = await browser.ended();
    assert.equal(ended.code, 1);
    assert.equal(ended.status, 'The program ended with exit code 1.');
    const rows = await browser.screen();
    assert.equal(rows.length, 3, rows.join('\n'));
    assert.equal(rows[0], 'Zadej polomer:abc');
    assert.match(rows[1], /^Exception EInOutError in module spherevar\.wasm at [0-9A-F]{8}\.$/);
    assert.equal(rows[2], 'Invalid numeric input.');
    const written = await browser.transcript();
    assert.equal(written.out.toString('latin1'), 'Zadej polomer:');
    assert.equal(written.err.toString('latin1'), `${rows[1]}\r\n${rows[2]}\r\n\r\n`);
    // The report's rows are drawn in red (the terminal's colour 1), the typed line is not.
    const colours = await browser.page.evaluate(() =>
        Array.from(document.querySelectorAll('#terminal .xterm-rows > div'), (row) =>
            Array.from(row.querySelectorAll('span'), (span) => span.className).join(' ')));
    assert.match(colours[1], /xterm-fg-1/);
    assert.match(colours[2], /xterm-fg-1/);
    assert.doesNotMatch(colours[0], /xterm-fg-1/);
    const offset = parseInt(/at ([0-9A-F]{8})\./.exec(rows[1])[1], 16);
    assert.equal(sourceLineOf('spherevar', offset),
                 'radius = StoreDouble(ReadReal()); SkipLine(); CheckIo();');
  },

  // Ctrl+Z and Enter at meancalc's count: the end of the input before a count has come, which
  // meancalc reports; then, with the keyboard alone, the button runs it again.
  async end_of_input_and_again(browser) {
    await browser.run('meancalc', 'Zadej pocet cisel');
    await browser.press(['Control+z', 'Enter']);
    const ended = await browser.ended();
    assert.equal(ended.code, 1);
    const rows = await browser.screen();
    assert.equal(rows[0], 'Zadej pocet cisel');
    assert.equal(rows[1], '^Z');
    assert.match(rows[2], /^Exception EInOutError in module meancalc\.wasm at [0-9A-F]{8}\.$/);
    assert.equal(rows[3], 'Read beyond end of file.');
    assert.equal(rows.length, 4, rows.join('\n'));

    const focused = await browser.page.evaluate(() => document.activeElement.id);
    assert.equal(focused, 'again', 'the button that runs the program again has the focus');
    // Headless Firefox runs its window without the system's focus, and a button there takes no
    // key as a press: it is clicked instead (links take Enter there, as the keyboard case shows).
    if (options.browser === 'firefox') {
      await browser.page.click('#again');
    } else {
      await browser.key('Enter');
    }
    await browser.waitForScreen((screen) => screen.join('\n') === 'Zadej pocet cisel',
                                'a fresh run');
    // The typed line is edited with Backspace before Enter sends it.
    await browser.press(['7', 'Backspace']);
    await browser.typeLine('2');
    await browser.typeLine('2');
    await browser.typeLine('3');
    // Ctrl+D ends the input: the closing wait returns at once.
    await browser.press(['Control+d']);
    const again = await browser.ended();
    assert.equal(again.code, 0);
    assert.deepEqual(await browser.screen(),
                     ['Zadej pocet cisel', '2', 'Zadej cisla', '2', '3', 'Prumer =       3']);
  },

  // A pasted greeting of 64 KiB with letters beyond ASCII and control bytes: the program
  // receives the bytes that the terminal sends (UTF-8) and writes them back whole.
  async paste(browser) {
    await browser.run('greetrelay', 'Zadej pozdrav:');
    const piece = 'Dobr\u00fd den \u010d\u00e8 \t\u0001\u0007 ';
    const greeting = piece.repeat(Math.ceil(65536 / Buffer.byteLength(piece)));
    await browser.untilAsked();
    await browser.page.evaluate((text) => window.consolePage.terminal.paste(text), greeting);
    await browser.key('Enter');
    await browser.press(['Enter']);
    const ended = await browser.ended();
    assert.equal(ended.code, 0, ended.status);
    const expected = Buffer.concat([
      Buffer.from('Zadej pozdrav: Zadany pozdrav je:'), Buffer.from(greeting, 'utf8'),
      Buffer.from('\r\n'),
    ]);
    assert.ok(Buffer.byteLength(greeting) >= 65536);
    const written = await browser.transcript();
    assert.ok(written.out.equals(expected), 'the echo is not the pasted greeting, byte for byte');
  },

  // The index and a run with the keyboard alone: Tab to a program's link, Enter, the terminal
  // has the focus; Shift+Tab leaves it.
  async keyboard(browser) {
    await browser.page.goto(`${browser.origin}/index.html`);
    const links = await browser.page.evaluate(() =>
        Array.from(document.querySelectorAll('table a'), (link) => link.textContent));
    assert.deepEqual(links, ['spherevar', 'sphereret', 'meancalc', 'greetecho', 'greetrelay']);
    await browser.key('Tab');
    await browser.key('Tab');
    assert.equal(await browser.page.evaluate(() => document.activeElement.textContent),
                 'sphereret');
    await browser.key('Enter');
    await browser.waitForScreen((rows) => rows.join('\n') === 'Zadej polomer:', 'the prompt');
    assert.match(browser.page.url(), /run\.html\?program=sphereret$/);
    assert.ok(await browser.page.evaluate(
        () => document.getElementById('terminal').contains(document.activeElement)));
    await browser.typeLine('2.5');
    await browser.waitForScreen((rows) => rows.length === 2, 'the result line');
    await browser.key('Shift+Tab');
    assert.equal(await browser.page.evaluate(() => document.activeElement.id), 'back');
    assert.deepEqual(await browser.screen(), ['Zadej polomer:2.5', 'Pro r=      2.50 je V=65.45']);
  },
};

async function main() {
  const test = kCases[options.case];
  if (!test) throw new Error(`no case ${options.case}; the cases: ${Object.keys(kCases)}`);
  const server = await serveSite(path.resolve(options.site));
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await Browser.open(origin);
  try {
    await test(browser);
    browser.checkOwnFilesOnly();
  } finally {
    await browser.close();
    server.close();
  }
}

main().then(() => console.log(`${options.case}: passed`), (error) => {
  console.error(`${options.case}: ${error.stack || error}`);
  process.exit(1);
});

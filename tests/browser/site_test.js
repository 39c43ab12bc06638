// The site in a real browser: headless Chromium driven by playwright-core, or headless Firefox
// driven by puppeteer-core over WebDriver BiDi (Debian's browsers, never one downloaded), with
// the site served from the build by a server of the test's own. Each case types a dialogue key
// by key and compares what the terminal shows, row by row, and what the program wrote, byte for
// byte; a case in a browser is one CTest test:
//
//   node site_test.js CASE --browser chromium|firefox --browser-path PATH --site DIR
//                          --node-modules DIR --programs DIR --addr2line TOOL --source DIR
//                          [--native DIR] [--screenshot FILE]
//
// --native names the folder of the programs' native build: the marked line of a failure is then
// also the line that addr2line names for the native program's report, and a file's dialogue
// the native program's bytes. Without it (or where it holds no programs) the module's own
// debug information and the program under Node.js stand in.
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
        // The page as a user sees it: with the scrollbars that headless Chromium would hide.
        ignoreDefaultArgs: ['--hide-scrollbars'],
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
    // Whatever the pages' Content-Security-Policy refuses is an error of the page's (Firefox
    // does not hand its own report of it to the driver).
    const reportRefusals = () => addEventListener('securitypolicyviolation', (event) =>
      console.error(`refused by the policy: ${event.violatedDirective} ${event.blockedURI}` +
                    ` ${event.sample}`));
    if (options.browser === 'chromium') {
      await context.addInitScript(reportRefusals);
    } else {
      await browser.page.evaluateOnNewDocument(reportRefusals);
    }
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

  // Sets the window's size in CSS pixels.
  async setViewport(width, height) {
    if (options.browser === 'chromium') {
      await this.page.setViewportSize({width, height});
    } else {
      await this.page.setViewport({width, height});
    }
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

  // Opens the index and waits until it is isolated: on a first visit it installs the site's
  // service worker and then loads once more.
  async openIndex() {
    await this.page.goto(`${this.origin}/index.html`);
    const deadline = Date.now() + 20000;
    for (;;) {
      try {
        // (Firefox's driver may answer from an empty page for a moment after the load.)
        if (await this.page.evaluate(() => self.crossOriginIsolated &&
                                     document.readyState === 'complete' &&
                                     location.pathname.endsWith('/index.html'))) {
          return;
        }
      } catch (error) {
        if (!/Execution context was destroyed|navigat/.test(String(error))) throw error;
      }
      if (Date.now() > deadline) throw new Error('the index never became isolated');
      await new Promise((resolve) => setTimeout(resolve, 25));
    }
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

  // The line numbers of the source's marked lines: the failing one, and those that called it.
  async markedLines() {
    return this.page.evaluate(() => ({
      failing: Array.from(document.querySelectorAll('#source .line.failing'),
                          (row) => Number(row.dataset.line)),
      calling: Array.from(document.querySelectorAll('#source .line.calling'),
                          (row) => Number(row.dataset.line)),
      words: document.getElementById('failure-place').textContent,
    }));
  }

  // Gives the page a file as the program's input, as the file picker gives it.
  async pickFile(name, bytes) {
    await this.page.evaluate(([fileName, data]) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([Uint8Array.from(data)], fileName, {type: 'text/plain'}));
      const picker = document.getElementById('input-file');
      picker.files = transfer.files;
      picker.dispatchEvent(new Event('change', {bubbles: true}));
    }, [name, Array.from(bytes)]);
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

// The file and line that addr2line names for an address; `tool` and `module` as for addr2line.
function addr2line(tool, module, offset) {
  const answer = execFileSync(tool, ['-e', module, `0x${offset.toString(16)}`])
      .toString().split('\n')[0];
  const match = /^(.*):(\d+)/.exec(answer);
  assert.ok(match, `${tool} answered "${answer}" for 0x${offset.toString(16)}`);
  return {file: path.normalize(match[1]).replace(/^(\.\/)+/, ''), line: Number(match[2])};
}

// A native program of the --native folder, or null where there is none.
function nativeProgram(program) {
  if (!options.native) return null;
  const file = path.join(options.native, program);
  return fs.existsSync(file) ? file : null;
}

// Runs a program with `input` as its standard input: the native one where it is there, else the
// module under Node.js (run/ of the build). Its standard output and error, and its exit code.
function runElsewhere(program, input) {
  const command = nativeProgram(program) ||
      path.join(options.programs, '..', 'run', program);
  const {spawnSync} = require('child_process');
  const result = spawnSync(command, [], {input, maxBuffer: 1 << 28});
  return {out: result.stdout, err: result.stderr, code: result.status, native: command};
}

// A failure typed at the page: the page marks the line of main.cpp that addr2line names for the
// report's address in the module (bin/, with its debug information), and the same line that
// addr2line names for the native program's report of the same input.
async function markedLineCase(browser, program, lines, failure) {
  const prompt = kDialogues[program].prompt.trimEnd();
  await browser.run(program, prompt);
  for (const line of lines) await browser.typeLine(line);
  const ended = await browser.ended();
  assert.equal(ended.code, 1, ended.status);
  const written = await browser.transcript();
  const report = /^Exception (\w+) in module (\S+) at ([0-9A-F]{8})\.\r\n/.exec(
      written.err.toString('latin1'));
  assert.ok(report, `no report: ${written.err.toString('latin1')}`);
  assert.equal(report[1], failure);
  const offset = parseInt(report[3], 16);
  const named = addr2line(options.addr2line, path.join(options.programs, `${program}.wasm`),
                          offset);
  const mainFile = kMainFiles[program];
  assert.equal(named.file, mainFile, 'addr2line names a line outside main.cpp');
  await browser.waitFor(() => document.querySelector('#source .line.failing'));
  const marked = await browser.markedLines();
  assert.deepEqual(marked.failing, [named.line], marked.words);
  assert.match(marked.words, new RegExp(`^${failure} at ${report[3]}: line ${named.line} of`));
  // The report on the screen is the program's, byte for byte.
  const rows = await browser.screen();
  assert.equal(`${rows[rows.length - 2]}\r\n${rows[rows.length - 1]}\r\n\r\n`,
               written.err.toString('latin1'));

  const native = nativeProgram(program);
  if (native) {
    const result = runElsewhere(program, Buffer.from(lines.join('\n') + '\n'));
    const nativeReport = /^Exception (\w+) in module (\S+) at ([0-9A-F]{8})\./.exec(
        result.err.toString('latin1'));
    assert.ok(nativeReport, `the native ${program} wrote no report`);
    assert.equal(nativeReport[1], failure);
    const nativeNamed = addr2line('addr2line', native, parseInt(nativeReport[3], 16));
    assert.equal(nativeNamed.file, mainFile);
    assert.equal(nativeNamed.line, named.line,
                 'the page marks another line than addr2line names for the native program');
  } else {
    console.log(`no native ${program} in ${options.native}: compared with the module alone`);
  }
  return marked;
}

// Each program's main.cpp, as the line tables name it.
const kMainFiles = {
  spherevar: 'sphere/spherevar/main.cpp',
  sphereret: 'sphere/sphereret/main.cpp',
  meancalc: 'meancalc/main.cpp',
  greetecho: 'greet/greetecho/main.cpp',
  greetrelay: 'greet/greetrelay/main.cpp',
};

// The width and height of a PNG image, from its header.
function pngSize(image) {
  assert.equal(image.toString('latin1', 1, 4), 'PNG');
  return {width: image.readUInt32BE(16), height: image.readUInt32BE(20)};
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

  // The line that failed, marked in the source: an I/O failure at the statement that read the
  // radius, an overflow in the routine that computes the volume, an overflow of meancalc's sum.
  async marked_line_abc(browser) {
    await markedLineCase(browser, 'spherevar', ['abc'], 'EInOutError');
  },

  async marked_line_volume_overflow(browser) {
    if (options.screenshot) await browser.setViewport(1280, 720);
    await markedLineCase(browser, 'spherevar', ['3.6e102'], 'EOverflow');
    // The source lies beside the terminal where the window is wide enough.
    const [terminalBox, sourceBox] = await browser.page.evaluate(() =>
        ['#terminal', '#source'].map((selector) => {
          const box = document.querySelector(selector).getBoundingClientRect();
          return {left: box.left, right: box.right, top: box.top};
        }));
    if (options.screenshot) {
      assert.ok(sourceBox.left >= terminalBox.right, 'the source is not beside the terminal');
      await browser.page.screenshot({path: options.screenshot});
    }
  },

  async marked_line_sum_overflow(browser) {
    await markedLineCase(browser, 'meancalc', ['2', '1e308', '1e308'], 'EOverflow');
  },

  // An address inside the library (the reader's conversion overflows for 1e5000): the page
  // names the library's file as addr2line does, in words, and marks the program's statement only
  // where the chain of inlined calls that addr2line gives leads into main.cpp.
  async library_address(browser) {
    await browser.run('spherevar', 'Zadej polomer:');
    await browser.typeLine('1e5000');
    const ended = await browser.ended();
    assert.equal(ended.code, 1, ended.status);
    const rows = await browser.screen();
    const report = /^Exception EOverflow in module spherevar\.wasm at ([0-9A-F]{8})\.$/.exec(
        rows[1]);
    assert.ok(report, rows.join('\n'));
    const module = path.join(options.programs, 'spherevar.wasm');
    const chain = execFileSync(options.addr2line, ['-i', '-e', module, `0x${report[1]}`])
        .toString().trim().split('\n').map((frame) => {
          const match = /^(.*):(\d+)/.exec(frame);
          return {file: path.normalize(match[1]).replace(/^(\.\/)+/, ''), line: Number(match[2])};
        });
    assert.notEqual(chain[0].file, kMainFiles.spherevar, 'the address is not in the library');
    await browser.waitFor(() => document.getElementById('failure-place').textContent !== '');
    const marked = await browser.markedLines();
    assert.match(marked.words, /inside the console library, in a number reader/);
    assert.ok(marked.words.includes(chain[0].file), marked.words);
    const inMain = chain.filter((frame) => frame.file === kMainFiles.spherevar);
    if (inMain.length > 0) {
      assert.deepEqual(marked.failing, [inMain[0].line], marked.words);
    } else {
      // Where the chain stays in the library, the page names the statement whose code leads
      // to that routine of the library: in spherevar the one statement that reads a number.
      assert.match(marked.words, /Only line \d+ of main\.cpp leads there: the statement that/);
      assert.equal(marked.failing.length, 1, marked.words);
      const source = fs.readFileSync(path.join(options.source, kMainFiles.spherevar), 'utf8');
      assert.equal(source.split('\n')[marked.failing[0] - 1].trim(),
                   'radius = StoreDouble(ReadReal()); SkipLine(); CheckIo();');
    }
  },

  // A file as meancalc's standard input: 10,000 numbers give the bytes that the program gives
  // with the file as its standard input outside the browser; an example of the site's as
  // greetrelay's input gives the greeting back.
  async file_input(browser) {
    await browser.run('meancalc', 'Zadej pocet cisel');
    const numbers = ['10000'];
    let seed = 20261217;
    for (let index = 0; index < 10000; ++index) {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      numbers.push((seed / 21474.83648 - 50000).toFixed(3 + (index % 3)));
    }
    const file = Buffer.from(numbers.join('\n') + '\n');
    await browser.pickFile('numbers.txt', file);
    await browser.waitFor(() => /with numbers\.txt as its standard input|exit code/.test(
        document.getElementById('status-text').textContent));
    const ended = await browser.ended();
    assert.equal(ended.code, 0, ended.status);
    const expected = runElsewhere('meancalc', file);
    assert.equal(expected.code, 0);
    const written = await browser.transcript();
    assert.equal(written.out.toString('latin1'), expected.out.toString('latin1'),
                 `not the bytes of ${expected.native} < file`);
    assert.equal(written.err.length, 0);
    // Without a console nothing of the file is echoed: the screen shows the output alone.
    assert.deepEqual(await browser.screen(),
                     expected.out.toString('latin1').replace(/\r\n$/, '').split('\r\n'));

    await browser.page.goto(`${browser.origin}/run.html?program=greetrelay`);
    await browser.waitForScreen((rows) => rows.join('\n') === 'Zadej pozdrav:', 'the prompt');
    await browser.page.evaluate(() => {
      const examples = document.getElementById('example');
      examples.value = 'greeting.txt';
      examples.dispatchEvent(new Event('change'));
    });
    await browser.waitFor(() => /greeting\.txt as its standard input|exit code/.test(
        document.getElementById('status-text').textContent));
    const again = await browser.ended();
    assert.equal(again.code, 0, again.status);
    const greeting = fs.readFileSync(path.join(options.site, 'examples', 'greeting.txt'));
    assert.ok(greeting.length > 128, 'the example greeting fits one block');
    assert.equal((await browser.transcript()).out.toString('latin1'),
                 'Zadej pozdrav: Zadany pozdrav je:' +
                     greeting.toString('latin1').replace(/\n$/, '') + '\r\n');
  },

  // The saved dialogue is what the terminal showed, with CR LF line ends: the typed lines and
  // the program's output, a failure report included.
  async saved_dialogue(browser) {
    await browser.run('meancalc', 'Zadej pocet cisel');
    for (const line of ['0', '2', '1', 'x']) await browser.typeLine(line);
    const ended = await browser.ended();
    assert.equal(ended.code, 1, ended.status);
    const saved = Buffer.from(await browser.page.evaluate(async () => {
      let file = null;
      const original = URL.createObjectURL;
      URL.createObjectURL = (blob) => {
        file = blob;
        return original.call(URL, blob);
      };
      document.getElementById('save').click();
      URL.createObjectURL = original;
      return Array.from(new Uint8Array(await file.arrayBuffer()));
    }));
    const text = saved.toString('latin1');
    assert.doesNotMatch(text, /[^\r]\n/, 'a line end without its CR');
    assert.ok(text.endsWith('\r\n'));
    const rows = await browser.screen();
    // The report ends with an empty line, which the screen's rows leave out.
    assert.deepEqual(text.replace(/(\r\n)+$/, '').split('\r\n'), rows);
    const written = await browser.transcript();
    assert.ok(text.endsWith(written.err.toString('latin1')));
  },

  // A greeting of 80 characters: all 80 are in xterm.js's buffer and on the screen, none under
  // the terminal's scrollbar.
  async eighty_columns(browser) {
    await browser.run('greetecho', 'Zadej pozdrav:');
    const greeting = '1234567890'.repeat(8);
    await browser.untilAsked();
    await browser.page.evaluate((text) => window.consolePage.terminal.paste(text), greeting);
    await browser.key('Enter');
    const ended = await browser.ended();
    assert.equal(ended.code, 0, ended.status);
    const buffer = await browser.page.evaluate(() => {
      const active = window.consolePage.terminal.buffer.active;
      const rows = [];
      for (let index = 0; index < 6; ++index) {
        const line = active.getLine(index);
        rows.push(line ? line.translateToString(false) : '');
      }
      return rows;
    });
    // The typed line: the prompt and the first 65 characters, the rest on the next row; the echo:
    // the fixed text and 62 characters, then the last 18.
    const echo = 'Zadany pozdrav je:' + greeting;
    assert.deepEqual(buffer.slice(0, 4), [
      ('Zadej pozdrav: ' + greeting).slice(0, 80), ('Zadej pozdrav: ' + greeting).slice(80).padEnd(80),
      echo.slice(0, 80), echo.slice(80).padEnd(80)]);
    const shownRows = await browser.screen();
    assert.equal(shownRows[2], echo.slice(0, 80));
    const box = await browser.page.evaluate(() => {
      const screen = document.querySelector('#terminal .xterm-screen').getBoundingClientRect();
      const viewport = document.querySelector('#terminal .xterm-viewport');
      const outer = viewport.getBoundingClientRect();
      const terminal = document.getElementById('terminal').getBoundingClientRect();
      return {screenLeft: screen.left, screenRight: screen.right, viewportLeft: outer.left,
              viewportClient: viewport.clientWidth, terminalLeft: terminal.left,
              terminalRight: terminal.right, scale: window.devicePixelRatio};
    });
    assert.ok(box.viewportLeft + box.viewportClient >= box.screenRight - 0.5,
              `the scrollbar covers the last columns: ${JSON.stringify(box)}`);
    const terminal = browser.page.$('#terminal');
    const image = await (await terminal).screenshot();
    const {width} = pngSize(Buffer.from(image));
    assert.ok(width / box.scale >= box.screenRight - box.terminalLeft - 0.5,
              `the terminal's picture is ${width} px wide: ${JSON.stringify(box)}`);
  },

  // A failure in each numeric program at 1280×720 and at 360×640: the report's rows and the
  // statement marked in the source lie within the window, and the button that runs the program
  // again has the focus; nothing scrolls sideways. At 1280 px the source lies beside the
  // terminal; at 360 px the terminal's columns fit its width at a font of 11 px or more, and a
  // long line wraps as a terminal of that width wraps it (and Backspace takes it back across
  // the wrap). The heading breaks at a path's separator if at all; "Run again" keeps to one line;
  // the file input's labels stay beside their controls.
  async report_in_view(browser) {
    // (spherevar's overflow inside its number reader has the longest words about it.)
    const failures = [
      {program: 'spherevar', lines: ['1e5000']},
      {program: 'sphereret', lines: ['abc']},
      {program: 'meancalc', lines: ['2', '1e308', '1e308']},
    ];
    for (const [width, height] of [[1280, 720], [360, 640]]) {
      await browser.setViewport(width, height);
      for (const {program, lines} of failures) {
        const what = `${width}×${height}, ${program} ${lines.join(' ')}`;
        await browser.run(program, kDialogues[program].prompt.trimEnd());
        for (const line of lines) await browser.typeLine(line);
        const ended = await browser.ended();
        assert.equal(ended.code, 1, `${what}: ${ended.status}`);
        await browser.waitFor(() => document.querySelector('#source .line.failing'));
        const err = (await browser.transcript()).err.toString('latin1').split('\r\n');
        const view = await browser.page.evaluate(async (report) => {
          // What the page does once the statement is marked has been done, and drawn.
          await new Promise(
              (resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
          const box = (element) => {
            const {top, bottom, left, right} = element.getBoundingClientRect();
            return {top, bottom, left, right};
          };
          // The report's rows: from the row where its first line starts, as many as its two
          // lines take at the terminal's width.
          const rows = Array.from(document.querySelectorAll('#terminal .xterm-rows > div'));
          const texts = rows.map((row) => row.textContent.replace(/\u00a0/g, ' '));
          const columns = window.consolePage.terminal.cols;
          const first = texts.findIndex((text) => text.startsWith('Exception '));
          const count = report.reduce((sum, line) => sum + Math.ceil(line.length / columns), 0);
          const frame = document.getElementById('terminal-frame');
          return {
            first,
            shown: texts.slice(first, first + count).map((text) => text.trimEnd()),
            columns,
            reportTop: first < 0 ? null : box(rows[first]).top,
            reportBottom: first < 0 ? null : box(rows[first + count - 1]).bottom,
            marked: box(document.querySelector('#source .line.failing')),
            pane: box(document.getElementById('source')),
            window: {width: document.documentElement.clientWidth,
                     height: document.documentElement.clientHeight},
            page: {scrollWidth: document.documentElement.scrollWidth, scrollX: window.scrollX},
            frame: {scrollWidth: frame.scrollWidth, clientWidth: frame.clientWidth},
            terminal: box(document.getElementById('terminal')),
            screen: box(document.querySelector('#terminal .xterm-screen')),
            source: box(document.querySelector('.source-side')),
            fontSize: window.consolePage.terminal.options.fontSize,
            focus: document.activeElement.id,
            // Each label of the file input's box beside its control: the label's middle within
            // the control's height, the label before it.
            fields: ['input-file', 'example'].map((id) => {
              const label = box(document.querySelector(`label[for="${id}"]`));
              const control = box(document.getElementById(id));
              const middle = (label.top + label.bottom) / 2;
              return middle > control.top && middle < control.bottom &&
                  label.right <= control.left;
            }),
          };
        }, err.slice(0, 2));
        const shown = JSON.stringify(view);
        assert.ok(view.first >= 0, `${what}: no report on the screen: ${shown}`);
        // The rows hold the report's two lines, wrapped at the terminal's width.
        const wrapped = err.slice(0, 2).flatMap((line) =>
          line.match(new RegExp(`.{1,${view.columns}}`, 'g')).map((row) => row.trimEnd()));
        assert.deepEqual(view.shown, wrapped, what);
        assert.ok(view.reportTop >= 0 && view.reportBottom <= view.window.height,
                  `${what}: the report is out of view: ${shown}`);
        assert.ok(view.marked.top >= 0 && view.marked.bottom <= view.window.height,
                  `${what}: the marked statement is out of view: ${shown}`);
        assert.ok(view.marked.top >= view.pane.top && view.marked.bottom <= view.pane.bottom,
                  `${what}: the marked statement is hidden in its pane: ${shown}`);
        assert.equal(view.focus, 'again', what);
        assert.ok(view.page.scrollWidth <= view.window.width && view.page.scrollX === 0,
                  `${what}: the page scrolls sideways: ${shown}`);
        assert.ok(view.frame.scrollWidth <= view.frame.clientWidth,
                  `${what}: the terminal scrolls sideways: ${shown}`);
        assert.ok(view.screen.right <= view.terminal.right, `${what}: ${shown}`);
        assert.deepEqual(view.fields, [true, true], `${what}: a label apart from its control`);
        if (width === 1280) {
          assert.equal(view.columns, 80, what);
          assert.ok(view.source.left >= view.terminal.right,
                    `${what}: the source is not beside the terminal: ${shown}`);
        } else {
          assert.ok(view.fontSize >= 11 && view.columns < 80, `${what}: ${shown}`);
        }
        // The heading breaks only after a path's separator; the button's label keeps to a line.
        const breaks = await browser.page.evaluate(() => {
          const lineTops = (element) => {
            const tops = [];
            const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
            for (let node = walker.nextNode(); node; node = walker.nextNode()) {
              for (let index = 0; index < node.length; ++index) {
                const range = document.createRange();
                range.setStart(node, index);
                range.setEnd(node, index + 1);
                tops.push([node.data[index], Math.round(range.getBoundingClientRect().top)]);
              }
            }
            return tops;
          };
          // The characters after which the heading breaks: as shown, and in a heading too
          // wide for one line (the path in a larger font).
          const heading = document.getElementById('source-title');
          const breaksAfter = () => {
            const title = lineTops(heading);
            const breaking = title.slice(0, -1)
                .filter((entry, index) => title[index + 1][1] > entry[1]);
            return {text: title.map(([character]) => character).join(''),
                    after: breaking.map(([character]) => character)};
          };
          const shown = breaksAfter();
          // (A font in which the path is some 1.6 times as wide as the heading: a character of
          // it is about 0.6 of the font's size wide.)
          heading.style.fontSize = `${2.6 * heading.clientWidth / shown.text.length}px`;
          const wide = breaksAfter();
          heading.style.removeProperty('font-size');
          return {
            title: shown.text, after: shown.after, wide: wide.after,
            again: new Set(lineTops(document.getElementById('again')).map(([, top]) => top)).size,
          };
        });
        assert.equal(breaks.title, kMainFiles[program], what);
        assert.ok(breaks.after.every((character) => character === '/'),
                  `${what}: the heading breaks after ${JSON.stringify(breaks.after)}`);
        assert.ok(breaks.wide.length > 0 && breaks.wide.every((character) => character === '/'),
                  `${what}: a wider heading breaks after ${JSON.stringify(breaks.wide)}`);
        assert.equal(breaks.again, 1, `${what}: "Run again" takes more than one line`);
      }
    }

    // At 360 px a line longer than the terminal's width wraps, and Backspace erases back across
    // the wrap: the screen shows the line as edited, and the program receives it.
    await browser.run('greetecho', 'Zadej pozdrav:');
    const columns = await browser.page.evaluate(() => window.consolePage.terminal.cols);
    const typed = 'x'.repeat(columns);
    await browser.typeLine(typed.slice(0, -1));
    const ended = await browser.ended();
    assert.equal(ended.code, 0, ended.status);
    const echo = 'Zadany pozdrav je:' + typed.slice(0, -1);
    const wrap = (line) => line.match(new RegExp(`.{1,${columns}}`, 'g'));
    assert.deepEqual(await browser.screen(),
                     [...wrap('Zadej pozdrav: ' + typed.slice(0, -1)), ...wrap(echo)]);
    await browser.run('greetecho', 'Zadej pozdrav:');
    const erase = Array(columns - 20).fill('Backspace');
    await browser.press([...typed.slice(0, -1), ...erase, 'a', 'b']);
    await browser.key('Enter');
    await browser.ended();
    const edited = 'x'.repeat(19) + 'ab';
    assert.equal((await browser.transcript()).out.toString('latin1'),
                 `Zadej pozdrav: Zadany pozdrav je:${edited}\r\n`);
    assert.deepEqual(await browser.screen(),
                     [`Zadej pozdrav: ${edited}`, `Zadany pozdrav je:${edited}`]);
  },

  // Ctrl+C stops the program: ^C where the cursor stood, the exit code in the status.
  async ctrl_c(browser) {
    await browser.run('spherevar', 'Zadej polomer:');
    await browser.press(['1', 'Control+c']);
    const ended = await browser.ended();
    assert.equal(ended.code, 130);
    assert.equal(ended.status, 'The program was stopped with Ctrl+C: exit code 130.');
    assert.deepEqual(await browser.screen(), ['Zadej polomer:1^C']);
  },

  // Opened at the address that a server listening on all addresses prints (0.0.0.0), where the
  // browser cannot isolate the page: the index and a program's page name the address to open
  // instead, the same page at localhost, and a program's page shows no console.
  async isolation_address(browser) {
    const port = new URL(browser.origin).port;
    const elsewhere = `http://0.0.0.0:${port}`;
    await browser.page.goto(`${elsewhere}/index.html`);
    await browser.waitFor(() => !document.getElementById('address-warning').hidden);
    const warning = await browser.page.evaluate(() => ({
      text: document.getElementById('address-warning').textContent,
      link: document.querySelector('#address-warning a').href,
    }));
    assert.match(warning.text, /^The programs cannot run from this address/);
    assert.ok(warning.text.endsWith(`Open http://localhost:${port}/index.html instead.`),
              warning.text);
    assert.equal(warning.link, `http://localhost:${port}/index.html`);
    await browser.page.goto(`${elsewhere}/run.html?program=meancalc`);
    await browser.waitFor(() => /cannot run/.test(
        document.getElementById('status-text').textContent));
    const shown = await browser.page.evaluate(() => ({
      status: document.getElementById('status-text').textContent,
      link: document.querySelector('#status-text a').href,
      frame: document.getElementById('terminal-frame').getBoundingClientRect().height,
    }));
    const there = `http://localhost:${port}/run.html?program=meancalc`;
    assert.ok(shown.status.endsWith(`Open ${there} instead.`), shown.status);
    assert.equal(shown.link, there);
    assert.equal(shown.frame, 0, 'an empty terminal is shown');
    // The address it names runs the program.
    await browser.page.goto(shown.link);
    await browser.waitForScreen((rows) => rows.join('\n') === 'Zadej pocet cisel', 'the prompt');
    browser.requests = browser.requests.filter(
        (url) => !url.startsWith(`${elsewhere}/`) && !url.startsWith(`http://localhost:${port}/`));
  },

  // Each page carries a Content-Security-Policy that allows its own files' scripts, its inline
  // scripts by their hashes, and WebAssembly (every other case runs the pages under it, and
  // fails on anything that it refuses): an inline script that it does not list and an inline
  // handler are refused. A hyperlink in a program's output (OSC 8), here from a file
  // as greetecho's input, is shown as its text and opens nothing when clicked.
  async content_policy(browser) {
    const crypto = require('crypto');
    for (const address of ['index.html', 'run.html?program=greetecho']) {
      if (address === 'index.html') {
        await browser.openIndex();
        assert.ok(await browser.page.evaluate(
            () => document.getElementById('address-warning').hidden), 'a warning at localhost');
      } else {
        await browser.run('greetecho', 'Zadej pozdrav:');
      }
      const page = await browser.page.evaluate(() => ({
        policy: document.querySelector('meta[http-equiv="Content-Security-Policy"]').content,
        inline: Array.from(document.querySelectorAll('script:not([src])'), (script) => script.text),
      }));
      const scripts = /(?:^|;\s*)script-src ([^;]*)/.exec(page.policy);
      assert.ok(scripts, page.policy);
      const hashes = page.inline.map((text) =>
        `'sha256-${crypto.createHash('sha256').update(text, 'utf8').digest('base64')}'`);
      assert.deepEqual(scripts[1].split(' ').sort(),
                       ["'self'", "'wasm-unsafe-eval'", ...hashes].sort(), address);
      assert.match(page.policy, /(^|; )default-src 'self'(;|$)/);
      const errors = browser.errors.length;
      const refused = await browser.page.evaluate(async () => {
        const seen = [];
        addEventListener('securitypolicyviolation', (event) => seen.push(event.violatedDirective));
        const script = document.createElement('script');
        script.textContent = 'window.unlisted = true;';
        document.head.append(script);
        const button = document.createElement('button');
        button.setAttribute('onclick', 'window.handler = true;');
        document.body.append(button);
        button.click();
        button.remove();
        // The reports of what was refused come as events of their own.
        await new Promise((resolve) => setTimeout(resolve, 100));
        return {unlisted: window.unlisted === true, handler: window.handler === true,
                seen: seen.sort()};
      });
      assert.deepEqual(refused, {unlisted: false, handler: false,
                                 seen: ['script-src-attr', 'script-src-elem']}, address);
      // What was refused here, as the browser and the page report it, is no fault of the page.
      assert.ok(browser.errors.length > errors);
      browser.errors.splice(errors);
    }

    const link = 'http://127.0.0.1:9/from-the-input';
    await browser.pickFile('link.txt', Buffer.from(`\x1b]8;;${link}\x07here\x1b]8;;\x07\n`));
    await browser.waitFor(() => /link\.txt as its standard input|exit code/.test(
        document.getElementById('status-text').textContent));
    const ended = await browser.ended();
    assert.equal(ended.code, 0, ended.status);
    assert.deepEqual(await browser.screen(), ['Zadej pozdrav: Zadany pozdrav je:here']);
    await browser.page.evaluate(() => {
      window.opened = [];
      window.confirm = (text) => {
        window.opened.push(`confirm: ${text}`);
        return true;
      };
      window.open = (...where) => {
        window.opened.push(`open: ${where}`);
        return null;
      };
    });
    const at = await browser.page.evaluate(() => {
      const screen = document.querySelector('#terminal .xterm-screen').getBoundingClientRect();
      const terminal = window.consolePage.terminal;
      const column = 'Zadej pozdrav: Zadany pozdrav je:'.length + 1;
      return {x: screen.left + (column + 0.5) * screen.width / terminal.cols,
              y: screen.top + 0.5 * screen.height / terminal.rows};
    });
    await browser.page.mouse.move(at.x - 20, at.y);
    await browser.page.mouse.move(at.x, at.y);
    await browser.page.mouse.click(at.x, at.y);
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.deepEqual(await browser.page.evaluate(() => window.opened), []);
    assert.ok(browser.requests.every((url) => !url.includes('from-the-input')));
  },

  // A program that cannot run, its module missing or not a module, or its loader missing: the
  // page says so and why, with the exit code that it gives a program that could not run, and
  // the button that runs it again; it does not wait for ever.
  async cannot_start(browser, server) {
    const rows = [
      {path: '/programs/greetecho.wasm', body: null, reason: /programs\/greetecho\.wasm: 404/},
      {path: '/programs/greetecho.wasm', body: Buffer.from('\0asm\x01\0\0\0not a module'),
       reason: /CompileError/},
      {path: '/programs/greetecho.js', body: null, reason: /programs\/greetecho\.js could not be/},
    ];
    for (const row of rows) {
      server.answers.clear();
      server.answers.set(row.path, row.body);
      await browser.page.goto(`${browser.origin}/run.html?program=greetecho`);
      const ended = await browser.ended();
      assert.equal(ended.code, 70, `${row.path}: ${ended.status}`);
      assert.match(ended.status, /^The program could not run: .*\. Exit code 70\.$/);
      assert.match(ended.status, row.reason);
      assert.deepEqual(await browser.screen(), []);
    }
    // The files as they are: the button runs the program.
    server.answers.clear();
    await browser.page.click('#again');
    await browser.waitForScreen((rows) => rows.join('\n') === 'Zadej pozdrav:', 'the prompt');
  },

  // A server that sends the isolation headers itself: the page runs at its first load, without
  // the service worker's second load, and the index does not load twice either.
  async isolating_server(browser) {
    await browser.run('spherevar', 'Zadej polomer:');
    const pageLoads = () =>
      browser.requests.filter((url) => url.includes('/run.html?program=')).length;
    assert.equal(pageLoads(), 1, 'the page loaded again');
    assert.equal(await browser.page.evaluate(
        async () => (await navigator.serviceWorker.getRegistrations()).length), 0,
                 'the page installed the service worker');
    await browser.page.goto(`${browser.origin}/index.html`);
    await browser.page.evaluate(() => navigator.serviceWorker.ready);
    await browser.page.click('a[href="run.html?program=meancalc"]');
    await browser.waitForScreen((rows) => rows.join('\n') === 'Zadej pocet cisel', 'the prompt');
    assert.equal(browser.requests.filter((url) => url.endsWith('/index.html')).length, 1,
                 'the index loaded again');
    assert.equal(pageLoads(), 2);
  },

  // The index and a run with the keyboard alone: Tab to a program's link, Enter, the terminal
  // has the focus; Shift+Tab leaves it.
  async keyboard(browser) {
    await browser.openIndex();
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
  const server = await serveSite(path.resolve(options.site),
                                 {isolating: options.case === 'isolating_server'});
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await Browser.open(origin);
  try {
    await test(browser, server);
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

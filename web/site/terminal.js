// The page that runs one program, run.html?program=NAME, in a terminal that is its console:
// xterm.js draws the screen and takes the keys, the line discipline of xterm-pty edits the line
// as a console does (typed characters echo, Backspace edits, Enter sends the line), and the
// program runs in a Worker (program-worker.js) whose reads wait on a buffer shared with this
// page until a line is there. A typed line reaches the program with CR LF, as a console gives
// it; standard error appears in red. A file, picked, dropped or one of the site's examples, can
// be the program's standard input instead, as `program < file` gives it. Beside the terminal
// the page shows the program's main.cpp (source.js), where it marks the statement at which a
// failure report's address lies.
import {openpty, Termios} from './vendor/xterm-pty.mjs';

// The page's own marks of its start, for bench/wasm: this module runs, the terminal is open.
performance.mark('console-module');

const kPrograms = {
  spherevar: 'Asks for the radius of a sphere and prints the radius and the volume, ' +
      'then waits for Enter.',
  sphereret: 'Asks for the radius of a sphere and prints the radius (in a wider field) and ' +
      'the volume, then waits for Enter.',
  meancalc: 'Asks how many numbers follow, reads them one per line and prints their average ' +
      'as a whole number, then waits for Enter.',
  greetecho: 'Asks for a greeting and prints it back; ends at once.',
  greetrelay: 'Asks for a greeting, prints it back and waits for Enter.',
};

const kCR = 0x0d;
const kLF = 0x0a;
const kEndOfInput = null;  // in the input queue: Ctrl+D, a read that delivers no bytes

// A console's line discipline: lines edited and echoed, Enter (CR, taken as NL) ending a line,
// Ctrl+C interrupting, Ctrl+D ending the input, and no other key special, so that every other
// byte (Ctrl+Z's 0x1A among them) reaches the program as the terminal sends it.
function consoleTermios() {
  const ICRNL = 0x100, IUTF8 = 0x4000, OPOST = 0x1, ONLCR = 0x4;
  const ISIG = 0x1, ICANON = 0x2, ECHO = 0x8, ECHOE = 0x10, ECHOCTL = 0x200, ECHOKE = 0x800;
  const cc = new Array(32).fill(0);
  cc[0] = 0x03;  // VINTR: Ctrl+C
  cc[2] = 0x7f;  // VERASE: Backspace
  cc[4] = 0x04;  // VEOF: Ctrl+D
  cc[6] = 1;     // VMIN
  return new Termios(ICRNL | IUTF8, OPOST | ONLCR, 0xbf,
                     ISIG | ICANON | ECHO | ECHOE | ECHOCTL | ECHOKE, cc);
}

// After a program has ended: keys neither echo nor reach anything.
function quietTermios() {
  return new Termios(0, 0x1 | 0x4, 0xbf, 0, new Array(32).fill(0));
}

// While a program reads a file: keys do not echo and reach nothing, but Ctrl+C stops it.
function fileInputTermios() {
  const cc = new Array(32).fill(0);
  cc[0] = 0x03;  // VINTR: Ctrl+C
  cc[6] = 1;     // VMIN
  return new Termios(0, 0x1 | 0x4, 0xbf, 0x1 /* ISIG */, cc);
}

// The exit code that the page gives a program stopped with Ctrl+C: a shell's for a process that
// SIGINT ended (128 + 2), as the program's Linux build gets it in a terminal.
const kInterruptedExitCode = 130;

// The exit code that the page gives a program that could not run (its module missing or
// corrupt, its Worker failed): the Node.js launcher's own (web/node/host.js), BSD's
// EX_SOFTWARE, which no program gives.
const kCannotRunExitCode = 70;

// The examples of input files that the site ships, by program.
const kExamples = {
  spherevar: [['radius-overflow.txt', 'a radius whose volume overflows']],
  sphereret: [['radius-overflow.txt', 'a radius whose volume overflows']],
  meancalc: [['numbers.txt', 'a count and a list of numbers'],
             ['sum-overflow.txt', 'two numbers whose sum overflows']],
  greetecho: [['greeting.txt', 'a long greeting']],
  greetrelay: [['greeting.txt', 'a long greeting']],
};

const page = {
  terminal: null,
  // What the current run wrote, byte for byte, for the tests: standard output and error.
  transcript: {out: [], err: []},
  // The dialogue as shown: what the program wrote and the lines typed, in order, as bytes.
  dialogue: [],
  // The exit code of the current run once it has ended; null while it runs.
  exitCode: null,
  // performance.now() when the first run's first output was on the screen.
  firstOutputAt: null,
  // True while the program waits in a read for a line that has not been typed yet.
  waitingForInput: false,
};
window.consolePage = page;

// The program's source beside the terminal (source.js), loaded once the first output is on the
// screen or the first run has ended, so that the first prompt waits neither for its files nor
// for drawing it. What is asked of it runs in order once it is there.
const sourcePanel = {
  name: null,
  module: null,
  load() {
    if (this.module !== null) return;
    this.module = import('./source.js');
    this.module.then((source) => source.loadSource(this.name), (error) => {
      document.getElementById('source').textContent = `The source could not be loaded: ${error}`;
    });
  },
  // Runs `action` with the module once it is there, and resolves to what it gives; nothing
  // before it is loaded, nor where it could not be loaded (which load() has said): null then.
  whenLoaded(action) {
    if (this.module === null) return Promise.resolve(null);
    return this.module.then(action, () => null);
  },
};

// Appends bytes to an array of bytes, however many (a pasted line may hold many thousands).
function append(array, bytes) {
  for (const byte of bytes) array.push(byte);
}

const statusText = document.getElementById('status-text');
const againButton = document.getElementById('again');

// Output goes to xterm.js in chunks that it takes in turn; `whenShown` runs a function once all
// output so far is on the screen.
let chunksInFlight = 0;
let whenIdle = [];
function whenShown(action) {
  if (chunksInFlight === 0) {
    action();
  } else {
    whenIdle.push(action);
  }
}

// One run of the program: its Worker, and its standard streams on the terminal.
class Run {
  // `start`: the Worker as consoleStart.worker (run.html) started it, with what it has sent so
  // far, its program already running at the console (the page's first run) or not.
  // `inputFile`: the bytes of a file that is the program's standard input, or null for the
  // console.
  constructor(start, slave, inputFile, onEnd) {
    this.slave = slave;
    this.onEnd = onEnd;
    // Keys typed while the program reads a file reach nothing (Ctrl+C still stops it).
    this.fromFile = inputFile !== null;
    this.input = [];  // delivered lines (Uint8Array) and kEndOfInput, in order
    this.readSize = 0;  // the size of the read the program waits in, 0 while it waits in none
    this.ended = false;
    this.abandoned = false;  // a newer run has taken over the terminal
    // The buffer shared with the Worker, from its first message.
    this.control = null;
    this.data = null;
    if (!start.atConsole) start.worker.postMessage({input: inputFile});
    slave.onReadable(() => this.arrive(Uint8Array.from(slave.read())));
    slave.onSignal((signal) => {
      if (signal !== 'SIGINT') return;
      // As a console shows it: ^C where the cursor is, and the line ends.
      this.slave.write('^C\r\n');
      append(page.dialogue, [0x5e, 0x43, kCR, kLF]);  // ^C, CR LF
      this.end(`The program was stopped with Ctrl+C: exit code ${kInterruptedExitCode}.`,
               kInterruptedExitCode);
    });
    this.worker = start.worker;
    this.worker.onmessage = (event) => this.receive(event.data);
    this.worker.onerror = (event) =>
      this.cannotRun(event.message || 'its Worker could not be started');
    // What the Worker sent before this run took it over, in order.
    for (const message of start.messages) this.receive(message);
    if (start.failure !== null) this.cannotRun(start.failure);
  }

  cannotRun(reason) {
    this.end(`The program could not run: ${reason}. Exit code ${kCannotRunExitCode}.`,
             kCannotRunExitCode);
  }

  receive(message) {
    if (this.ended) return;
    switch (message.type) {
      case 'start':
        this.control = new Int32Array(message.shared, 0, 2);
        this.data = new Uint8Array(message.shared, 8);
        break;
      case 'read':
        this.readSize = message.size;
        this.serve();
        break;
      case 'write':
        this.write(message.handle, message.bytes);
        break;
      case 'exit':
        this.end(`The program ended with exit code ${message.code}.`, message.code);
        break;
      case 'failure':
        this.cannotRun(message.message);
        break;
    }
  }

  // A line from the line discipline. Enter ends it with LF, which the console gives as CR LF;
  // Ctrl+D gives what was typed without a line end, or nothing: the end of the input.
  arrive(bytes) {
    if (this.ended || this.fromFile) return;
    if (bytes.length === 0) {
      this.input.push(kEndOfInput);
    } else if (bytes[bytes.length - 1] === kLF) {
      const line = new Uint8Array(bytes.length + 1);
      line.set(bytes.subarray(0, bytes.length - 1));
      line[bytes.length - 1] = kCR;
      line[bytes.length] = kLF;
      this.input.push(line);
      append(page.dialogue, line);
    } else {
      this.input.push(bytes);
      append(page.dialogue, bytes);
    }
    this.serve();
  }

  // Answers the read the program waits in, once input is there: at most the bytes it asked
  // for; the rest of the line stays for the next read. The end of the input is a read of none.
  serve() {
    page.waitingForInput = this.readSize > 0 && this.input.length === 0;
    if (this.readSize === 0 || this.input.length === 0) return;
    const next = this.input[0];
    let count = 0;
    if (next === kEndOfInput) {
      this.input.shift();
    } else {
      count = Math.min(next.length, this.readSize);
      this.data.set(next.subarray(0, count));
      if (count === next.length) {
        this.input.shift();
      } else {
        this.input[0] = next.subarray(count);
      }
    }
    this.readSize = 0;
    Atomics.store(this.control, 1, count);
    Atomics.store(this.control, 0, 1);
    Atomics.notify(this.control, 0);
  }

  write(handle, bytes) {
    const copy = Array.from(bytes);
    append(page.dialogue, copy);
    if (handle === 2) {
      page.transcript.err.push(...copy);
      this.slave.write('\x1b[31m');
      this.slave.write(copy);
      this.slave.write('\x1b[39m');
    } else {
      page.transcript.out.push(...copy);
      this.slave.write(copy);
    }
    if (page.firstOutputAt === null) {
      whenShown(() => requestAnimationFrame(() => {
        if (page.firstOutputAt === null) page.firstOutputAt = performance.now();
        sourcePanel.load();
      }));
    }
  }

  // Leaves the run for a new one: its Worker goes, and nothing of it reaches the page any more.
  abandon() {
    this.abandoned = true;
    if (this.ended) return;
    this.ended = true;
    this.worker.terminate();
  }

  // The end of the run: the program's exit, its failure to run, or Ctrl+C, which ends it at
  // once as on a console (no report, no end sequence). Its Worker goes; keys no longer echo.
  end(message, code) {
    if (this.ended) return;
    this.ended = true;
    page.waitingForInput = false;
    this.worker.terminate();
    this.slave.ioctl('TCSETS', quietTermios());
    // A failure report's address, marked in the program's source; then the report and the
    // marked statement are brought into view together.
    const errors = new TextDecoder('latin1').decode(Uint8Array.from(page.transcript.err));
    const found = kReportLine.exec(errors);
    const report = found && {failure: found[1], module: found[2], address: found[3]};
    sourcePanel.load();
    const marked = sourcePanel.whenLoaded((source) => source.showFailure(report));
    whenShown(() => {
      const failed = report !== null;
      this.onEnd(message, code, failed);
      if (!failed) return;
      marked.then((row) => {
        if (!this.abandoned) revealFailure(row);
      });
    });
  }
}

// A failure report's first line, as the program writes it: the failure's class, the module and
// the code offset.
const kReportLine = /Exception (\w+) in module (\S+) at ([0-9A-F]{8})\./;

// The terminal's rows that show the failure report, as a box on the screen: from the row where
// its first line begins to the last row of the message line after it; null where the terminal
// shows no report. The terminal's view is moved to it where it lies in the scrollback.
function reportBox(terminal) {
  const buffer = terminal.buffer.active;
  // The lines as the program wrote them, each from its first row to its last, from the end.
  let end = buffer.length - 1;
  let after = null;  // the line after the one looked at: [first row, last row]
  while (end >= 0) {
    let start = end;
    while (start > 0 && buffer.getLine(start).isWrapped) --start;
    let text = '';
    for (let row = start; row <= end; ++row) {
      text += buffer.getLine(row).translateToString(row === end);
    }
    const report = kReportLine.exec(text);
    if (report && after !== null) {
      const first = start + Math.floor(report.index / terminal.cols);
      const last = after[1];
      if (first < buffer.viewportY) {
        terminal.scrollToLine(first);
      } else if (last >= buffer.viewportY + terminal.rows) {
        terminal.scrollToLine(Math.min(first, last - terminal.rows + 1));
      }
      const screen = terminal.element.querySelector('.xterm-screen').getBoundingClientRect();
      const rowHeight = screen.height / terminal.rows;
      const top = screen.top + (first - buffer.viewportY) * rowHeight;
      const bottom = screen.top + (Math.min(last, buffer.viewportY + terminal.rows - 1) + 1 -
                                   buffer.viewportY) * rowHeight;
      return {top, bottom};
    }
    if (text.trim() !== '') after = [start, end];
    end = start - 1;
  }
  return null;
}

// After a failure: the report in the terminal and the statement marked in the source (`marked`,
// a row of the source, or null) in view together, and the words about it and the status too
// where there is room for them. Where the source scrolls in its pane, the marked statement
// moves up in it as far as that helps; where all of main.cpp shows (beside the console) and
// the two do not fit the window, the pane becomes as tall as the window at most, and scrolls
// (until the next run). Where the window has no room for both, the report comes first.
function revealFailure(marked) {
  const margin = 8;
  // Above the statement in its pane, a part of the line before it.
  const context = 12;
  const height = document.documentElement.clientHeight;
  const pane = document.getElementById('source');
  const box = (element) => element.getBoundingClientRect();
  const span = (boxes) => ({top: Math.min(...boxes.map((each) => each.top)),
                            bottom: Math.max(...boxes.map((each) => each.bottom))});
  const report = () => reportBox(page.terminal);
  const extra = () => ['failure-place', 'status'].map((id) => document.getElementById(id))
      .filter((element) => element.textContent.trim() !== '').map(box);
  if (marked && getComputedStyle(pane).maxHeight === 'none') {
    const both = span([report(), box(marked)].filter((each) => each));
    if (both.bottom - both.top + 2 * margin > height) {
      pane.style.maxHeight = `${height - 2 * margin}px`;
    }
  }
  if (marked) {
    // First the statement within its pane, where the pane hides it.
    const row = box(marked);
    const inner = box(pane);
    if (row.top < inner.top || row.bottom > inner.bottom) {
      pane.scrollTop += row.top - inner.top - context;
    }
  }
  let wanted = null;
  for (const withExtra of [true, false]) {
    const boxes = () => [report(), marked && box(marked), ...(withExtra ? extra() : [])]
        .filter((each) => each);
    if (boxes().length === 0) return;
    // How far the statement should move up: so far that all fit the window, and where the
    // top of them is in view already, so far that the page need not scroll.
    const overflow = (area) => Math.max(area.bottom - area.top + 2 * margin - height,
                                        area.top >= margin ? area.bottom + margin - height : 0);
    wanted = span(boxes());
    let excess = overflow(wanted);
    if (excess > 0 && marked) {
      // The pane scrolls the statement up while it is the lowest of them, as far as just
      // below the pane's top.
      const row = box(marked);
      const others = boxes().filter((each) => each.bottom < row.bottom);
      const lowest = others.length > 0 ? span(others).bottom : -Infinity;
      const rise = Math.min(excess, row.bottom - lowest,
                            row.top - (box(pane).top + pane.clientTop) - context,
                            pane.scrollHeight - pane.clientHeight - pane.scrollTop);
      if (rise > 0) {
        pane.scrollTop += rise;
        wanted = span(boxes());
      }
    }
    if (wanted.bottom - wanted.top + 2 * margin <= height) break;
  }
  let scroll = 0;
  if (wanted.bottom + margin > height) scroll = wanted.bottom + margin - height;
  if (wanted.top - scroll < margin) scroll = wanted.top - margin;
  if (scroll !== 0) window.scrollBy({top: scroll, behavior: 'instant'});
}

// A buffer shared with a Worker needs a page isolated from other origins. Where the server does
// not isolate it, the site's service worker does, from the next load of the page on. A browser
// runs service workers only in a secure context: over https, or over http from localhost.
async function isolate() {
  if (self.crossOriginIsolated) return;
  const attempted = 'consolePage.isolationReload';
  if (!('serviceWorker' in navigator) || !self.isSecureContext ||
      sessionStorage.getItem(attempted)) {
    throw new IsolationError();
  }
  await navigator.serviceWorker.register('isolation-worker.js');
  await navigator.serviceWorker.ready;
  sessionStorage.setItem(attempted, '1');
  location.reload();
  await new Promise(() => {});
}

class IsolationError extends Error {
  constructor() {
    super('the page cannot be isolated from other origins here');
  }
}

// What the page says where it cannot be isolated: the address to open instead. A server that
// listens on all addresses (0.0.0.0, as `python3 -m http.server` says) is this machine, which
// the browser reaches as localhost, in a secure context.
function explainIsolation() {
  const here = new URL(location.href);
  const local = ['0.0.0.0', '127.0.0.1', '[::]', '[::1]', 'localhost'].includes(here.hostname);
  const status = document.getElementById('status-text');
  status.textContent = 'The page cannot run the program here: it needs a page isolated from ' +
      'other origins, which the browser gives only over https or over http from localhost. ';
  if (here.protocol === 'http:') {
    const there = new URL(here);
    there.hostname = 'localhost';
    const link = document.createElement('a');
    link.href = there.href;
    link.textContent = there.href;
    status.append(local ? 'Open ' : 'If the server runs on this computer, open ', link,
                  local ? ' instead.' : ' instead; otherwise serve the site over https.');
  } else {
    status.append('Serve the site over https, or over http from localhost.');
  }
  // Nothing of the console is shown: it cannot run.
  for (const id of ['terminal-frame', 'input-file-area', 'save-area', 'keys']) {
    document.getElementById(id).hidden = true;
  }
}

// The terminal's size: 80 columns and 24 rows at the largest font from 16 px down to 11 px whose
// 80 columns fit the width that the page gives the terminal. Where not even 11 px fits 80
// columns (a phone's screen), as many columns as fit at 11 px, and as many rows as fit in two
// fifths of the window's height (12 at least), so that the report of a failure and the
// statement marked in the source below the terminal can be seen together. A longer line
// wraps, as on a console of that width; the programs' bytes are the same at any size.
const kColumns = 80;
const kRows = 24;
const kLargestFont = 16;
const kSmallestFont = 11;
const kFewestColumns = 20;
const kFewestRows = 12;
const kNarrowRowsShare = 0.4;
const kFontFamily = 'monospace';
// The window's width from which site.css puts the source beside the console.
const kSourceBeside = '(min-width: 64rem)';

// The width and height of a character cell at `size` px, as xterm.js measures them: the width
// of a W, and the font's height.
let measure = null;
function cell(size) {
  if (measure === null) measure = document.createElement('canvas').getContext('2d');
  measure.font = `${size}px ${kFontFamily}`;
  const metrics = measure.measureText('W');
  return {width: metrics.width,
          height: Math.ceil(metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent)};
}

// The font size and the columns that fit the terminal's share of the page: the workbench's
// width, less the source's least width and the gap before it where the source is beside it,
// less the terminal's padding and the room for its scrollbar (site.css has all of them).
function terminalSize() {
  const workbench = document.querySelector('.workbench');
  const terminal = getComputedStyle(document.getElementById('terminal'));
  let width = workbench.clientWidth - parseFloat(terminal.paddingLeft) -
      parseFloat(terminal.paddingRight) - parseFloat(terminal.getPropertyValue('--scrollbar-room'));
  if (matchMedia(kSourceBeside).matches) {
    width -= parseFloat(getComputedStyle(workbench).columnGap) +
        parseFloat(getComputedStyle(document.querySelector('.source-side')).minWidth);
  }
  for (let size = kLargestFont; size >= kSmallestFont; --size) {
    if (Math.ceil(kColumns * cell(size).width) <= width) {
      return {fontSize: size, columns: kColumns, rows: kRows};
    }
  }
  const smallest = cell(kSmallestFont);
  const columns = Math.floor(width / smallest.width);
  const rows = Math.floor(document.documentElement.clientHeight * kNarrowRowsShare /
                          smallest.height);
  return {fontSize: kSmallestFont,
          columns: Math.max(kFewestColumns, Math.min(kColumns, columns)),
          rows: Math.max(kFewestRows, Math.min(kRows, rows))};
}

// Saves the dialogue as a text file, its bytes as they came: typed lines with the CR LF that
// the console gave them, the program's output and reports with the line ends it wrote.
function saveDialogue(name) {
  const file = new Blob([Uint8Array.from(page.dialogue)], {type: 'text/plain'});
  const link = document.createElement('a');
  link.href = URL.createObjectURL(file);
  link.download = `${name}-dialogue.txt`;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

async function main() {
  const name = new URLSearchParams(location.search).get('program');
  const title = document.getElementById('title');
  if (!Object.prototype.hasOwnProperty.call(kPrograms, name)) {
    title.textContent = 'No such program';
    statusText.textContent = 'Pick a program from the list of all programs.';
    return;
  }
  try {
    await isolate();
  } catch (error) {
    if (!(error instanceof IsolationError)) throw error;
    title.textContent = name;
    document.getElementById('description').textContent = kPrograms[name];
    explainIsolation();
    sourcePanel.name = name;
    sourcePanel.load();
    return;
  }
  sessionStorage.removeItem('consolePage.isolationReload');
  // The first run, started by the page's first script (or here where it was not): the program
  // runs up to its first read while xterm.js, which this page's HTML runs after this module,
  // is parsed and the terminal is made.
  const first = window.consoleStart.firstRun;
  let nextWorker = first && first.name === name ? first : window.consoleStart.worker(name, true);
  document.title = `${name}: console dialogue`;
  title.textContent = name;
  document.getElementById('description').textContent = kPrograms[name];
  if (typeof Terminal === 'undefined') {
    await new Promise((resolve) => addEventListener('DOMContentLoaded', resolve, {once: true}));
  }

  const size = terminalSize();
  const terminal = new Terminal({
    rows: size.rows,
    cols: size.columns,
    cursorBlink: true,
    screenReaderMode: true,
    fontFamily: kFontFamily,
    fontSize: size.fontSize,
    theme: {red: '#ff5f5f'},
  });
  page.terminal = terminal;
  terminal.open(document.getElementById('terminal'));
  performance.mark('console-terminal-open');
  // A hyperlink in the output (OSC 8, which a greeting or an input file can hold) is shown as
  // its text alone: the page opens no address that a program's input or output names.
  terminal.parser.registerOscHandler(8, () => true);
  // The terminal follows the window's size (a window resized, a phone turned). The page's
  // width does not change otherwise: its scrollbar has its room whether it shows or not.
  addEventListener('resize', () => {
    const fitting = terminalSize();
    if (terminal.options.fontSize !== fitting.fontSize) {
      terminal.options.fontSize = fitting.fontSize;
    }
    if (terminal.cols !== fitting.columns || terminal.rows !== fitting.rows) {
      terminal.resize(fitting.columns, fitting.rows);
    }
  });
  // Shift+Tab leaves the terminal, whose Tab is a key of the dialogue.
  terminal.attachCustomKeyEventHandler((event) => {
    if (event.type === 'keydown' && event.key === 'Tab' && event.shiftKey) {
      event.preventDefault();
      document.getElementById('back').focus();
      return false;
    }
    return true;
  });
  sourcePanel.name = name;

  let master = null;
  let current = null;
  // A run at the console, or with `input` (a file's name and bytes) as its standard input.
  const run = (input = null) => {
    if (current) current.abandon();
    if (master) master.dispose();
    terminal.reset();
    document.getElementById('source').style.removeProperty('max-height');
    // Backspace at the start of a row that a long line wrapped onto goes back to the end of the
    // row before (xterm's reverse wrap-around), so that the line discipline's erase reaches
    // every character of a long line on a narrow terminal.
    terminal.write('\x1b[?45h');
    sourcePanel.whenLoaded((source) => source.clearFailure());
    page.transcript = {out: [], err: []};
    page.dialogue = [];
    page.exitCode = null;
    againButton.hidden = true;
    statusText.textContent = input ?
        `${name} is running with ${input.name} as its standard input.` : `${name} is running.`;

    const pty = openpty();
    master = pty.master;
    pty.slave.ioctl('TCSETS', input ? fileInputTermios() : consoleTermios());
    terminal.loadAddon(master);
    // After the addon's own listener, which hands the chunk to xterm.js: a marker written behind
    // each chunk tells when it is on the screen.
    master.onWrite(() => {
      ++chunksInFlight;
      terminal.write('', () => {
        if (--chunksInFlight === 0) {
          const actions = whenIdle;
          whenIdle = [];
          actions.forEach((action) => action());
        }
      });
    });
    terminal.focus();
    const start = nextWorker || window.consoleStart.worker(name, false);
    nextWorker = null;
    current = new Run(start, pty.slave, input && input.bytes, (message, code, failed) => {
      page.exitCode = code;
      statusText.textContent = message;
      againButton.hidden = false;
      // The button that runs the program again takes the focus; after a failure the view stays
      // for the report and its statement (revealFailure), where the button is not always.
      againButton.focus({preventScroll: failed});
    });
  };
  againButton.addEventListener('click', () => run());

  // Input from a file: picked, dropped on the area, or one of the site's examples.
  const runWithFile = async (file) => {
    run({name: file.name, bytes: new Uint8Array(await file.arrayBuffer())});
  };
  const picker = document.getElementById('input-file');
  picker.addEventListener('change', () => {
    if (picker.files.length > 0) runWithFile(picker.files[0]);
  });
  const area = document.getElementById('input-file-area');
  area.addEventListener('dragover', (event) => {
    event.preventDefault();
    area.classList.add('dropping');
  });
  area.addEventListener('dragleave', () => area.classList.remove('dropping'));
  area.addEventListener('drop', (event) => {
    event.preventDefault();
    area.classList.remove('dropping');
    if (event.dataTransfer.files.length > 0) runWithFile(event.dataTransfer.files[0]);
  });
  const examples = document.getElementById('example');
  for (const [file, what] of kExamples[name]) {
    const option = document.createElement('option');
    option.value = file;
    option.textContent = `${file}: ${what}`;
    examples.append(option);
  }
  examples.addEventListener('change', async () => {
    if (!examples.value) return;
    const response = await fetch(`examples/${examples.value}`);
    if (!response.ok) {
      statusText.textContent = `The example ${examples.value} could not be loaded.`;
      return;
    }
    run({name: examples.value, bytes: new Uint8Array(await response.arrayBuffer())});
  });
  document.getElementById('save').addEventListener('click', () => saveDialogue(name));
  run();
}

main().catch((error) => {
  statusText.textContent = `The page could not start: ${error}`;
});

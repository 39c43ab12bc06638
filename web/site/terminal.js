// The page that runs one program, run.html?program=NAME, in a terminal that is its console:
// xterm.js draws the screen and takes the keys, the line discipline of xterm-pty edits the line
// as a console does (typed characters echo, Backspace edits, Enter sends the line), and the
// program runs in a Worker (program-worker.js) whose reads wait on a buffer shared with this
// page until a line is there. A typed line reaches the program with CR LF, as a console gives
// it; standard error appears in red.
import {openpty, Termios} from './vendor/xterm-pty.mjs';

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

const page = {
  terminal: null,
  // What the current run wrote, byte for byte, for the tests: standard output and error.
  transcript: {out: [], err: []},
  // The exit code of the current run once it has ended; null while it runs.
  exitCode: null,
  // performance.now() when the first run's first output was on the screen.
  firstOutputAt: null,
  // True while the program waits in a read for a line that has not been typed yet.
  waitingForInput: false,
};
window.consolePage = page;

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
  constructor(name, worker, slave, onEnd) {
    this.slave = slave;
    this.onEnd = onEnd;
    this.input = [];  // delivered lines (Uint8Array) and kEndOfInput, in order
    this.readSize = 0;  // the size of the read the program waits in, 0 while it waits in none
    this.ended = false;
    const shared = new SharedArrayBuffer(8 + 65536);
    this.control = new Int32Array(shared, 0, 2);
    this.data = new Uint8Array(shared, 8);
    slave.onReadable(() => this.arrive(Uint8Array.from(slave.read())));
    slave.onSignal((signal) => {
      if (signal === 'SIGINT') this.end('The program was stopped with Ctrl+C.', null);
    });
    this.worker = worker;
    this.worker.onmessage = (event) => this.receive(event.data);
    this.worker.onerror = (event) => this.end(`The program could not run: ${event.message}`, null);
    this.worker.postMessage({name, shared});
  }

  receive(message) {
    if (this.ended) return;
    switch (message.type) {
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
        this.end(`The program could not run: ${message.message}`, null);
        break;
    }
  }

  // A line from the line discipline. Enter ends it with LF, which the console gives as CR LF;
  // Ctrl+D gives what was typed without a line end, or nothing: the end of the input.
  arrive(bytes) {
    if (this.ended) return;
    if (bytes.length === 0) {
      this.input.push(kEndOfInput);
    } else if (bytes[bytes.length - 1] === kLF) {
      const line = new Uint8Array(bytes.length + 1);
      line.set(bytes.subarray(0, bytes.length - 1));
      line[bytes.length - 1] = kCR;
      line[bytes.length] = kLF;
      this.input.push(line);
    } else {
      this.input.push(bytes);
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
      }));
    }
  }

  // The end of the run: the program's exit, its failure to run, or Ctrl+C, which ends it at
  // once as on a console (no report, no end sequence). Its Worker goes; keys no longer echo.
  end(message, code) {
    if (this.ended) return;
    this.ended = true;
    page.waitingForInput = false;
    this.worker.terminate();
    this.slave.ioctl('TCSETS', quietTermios());
    whenShown(() => this.onEnd(message, code));
  }
}

// A Worker for a run of the program, which loads the program's loader and its module at once and
// then waits for the run's first message (program-worker.js).
function startWorker(name) {
  const worker = new Worker('program-worker.js');
  worker.postMessage({load: name});
  return worker;
}

// A buffer shared with a Worker needs a page isolated from other origins. Where the server does
// not isolate it, the site's service worker does, from the next load of the page on.
async function isolate() {
  if (self.crossOriginIsolated) return;
  const attempted = 'consolePage.isolationReload';
  if (!('serviceWorker' in navigator) || sessionStorage.getItem(attempted)) {
    throw new Error('the page cannot be isolated from other origins here; serve the site ' +
                    'over https, or over http from localhost');
  }
  await navigator.serviceWorker.register('isolation-worker.js');
  await navigator.serviceWorker.ready;
  sessionStorage.setItem(attempted, '1');
  location.reload();
  await new Promise(() => {});
}

async function main() {
  const name = new URLSearchParams(location.search).get('program');
  const title = document.getElementById('title');
  if (!Object.prototype.hasOwnProperty.call(kPrograms, name)) {
    title.textContent = 'No such program';
    statusText.textContent = 'Pick a program from the list of all programs.';
    return;
  }
  await isolate();
  sessionStorage.removeItem('consolePage.isolationReload');
  // The first run's Worker loads the program while xterm.js, which this page's HTML runs after
  // this module, is parsed and the terminal is made.
  let nextWorker = startWorker(name);
  document.title = `${name}: console dialogue`;
  title.textContent = name;
  document.getElementById('description').textContent = kPrograms[name];
  if (typeof Terminal === 'undefined') {
    await new Promise((resolve) => addEventListener('DOMContentLoaded', resolve, {once: true}));
  }

  const terminal = new Terminal({
    rows: 24,
    cols: 80,
    cursorBlink: true,
    screenReaderMode: true,
    fontFamily: 'monospace',
    fontSize: 16,
    theme: {red: '#ff5f5f'},
  });
  page.terminal = terminal;
  terminal.open(document.getElementById('terminal'));
  // Shift+Tab leaves the terminal, whose Tab is a key of the dialogue.
  terminal.attachCustomKeyEventHandler((event) => {
    if (event.type === 'keydown' && event.key === 'Tab' && event.shiftKey) {
      event.preventDefault();
      document.getElementById('back').focus();
      return false;
    }
    return true;
  });

  let master = null;
  const run = () => {
    if (master) master.dispose();
    terminal.reset();
    page.transcript = {out: [], err: []};
    page.exitCode = null;
    againButton.hidden = true;
    statusText.textContent = `${name} is running.`;

    const pty = openpty();
    master = pty.master;
    pty.slave.ioctl('TCSETS', consoleTermios());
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
    const worker = nextWorker || startWorker(name);
    nextWorker = null;
    new Run(name, worker, pty.slave, (message, code) => {
      page.exitCode = code;
      statusText.textContent = message;
      againButton.hidden = false;
      againButton.focus();
    });
  };
  againButton.addEventListener('click', run);
  run();
}

main().catch((error) => {
  statusText.textContent = `The page could not start: ${error}`;
});

// The page that runs one program, run.html?program=NAME, in a terminal that is its console:
// xterm.js draws the screen and takes the keys, the line discipline of xterm-pty edits the line
// as a console does (typed characters echo, Backspace edits, Enter sends the line), and the
// host below hands the program its three standard streams (Module.consoleHost, see
// console/os/os_wasm.js): a typed line reaches the program with CR LF, as a console gives it,
// standard error appears in red, and a read that has to wait for the user lets the program
// sleep until the line comes.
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

// The host of one run: the program's standard streams on the terminal.
class ConsoleHost {
  constructor(name, slave, onEnd) {
    this.moduleName = name + '.wasm';
    this.slave = slave;
    this.onEnd = onEnd;
    this.input = [];  // delivered lines (Uint8Array) and kEndOfInput, in order
    this.waiting = null;
    this.ended = false;
    slave.onReadable(() => this.arrive(Uint8Array.from(slave.read())));
    slave.onSignal((signal) => {
      if (signal === 'SIGINT') this.interrupt();
    });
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
    if (this.waiting) {
      const wake = this.waiting;
      this.waiting = null;
      wake();
    }
  }

  // At most `size` bytes of the next line; the rest stays for the next read.
  take(size) {
    const next = this.input[0];
    if (next === kEndOfInput) {
      this.input.shift();
      return {bytes: new Uint8Array(0)};
    }
    if (next.length <= size) {
      this.input.shift();
      return {bytes: next};
    }
    this.input[0] = next.subarray(size);
    return {bytes: next.subarray(0, size)};
  }

  handleValid() {
    return true;
  }

  // A terminal is a console: a character device, for all three streams.
  fileType() {
    return 'character';
  }

  read(handle, size) {
    if (handle !== 0) return {error: 'EBADF'};
    if (this.input.length > 0) return this.take(size);
    return new Promise((resolve) => {
      this.waiting = () => resolve(this.take(size));
    });
  }

  write(handle, bytes) {
    if (this.ended) return {count: bytes.length};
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
    return {count: bytes.length};
  }

  exit(code) {
    this.end(`The program ended with exit code ${code}.`, code);
  }

  // Ctrl+C ends the program at once, as on a console: no report, no end sequence. The program
  // stays asleep in its read for good.
  interrupt() {
    this.end('The program was stopped with Ctrl+C.', null);
  }

  end(message, code) {
    if (this.ended) return;
    this.ended = true;
    this.slave.ioctl('TCSETS', quietTermios());
    whenShown(() => this.onEnd(message, code));
  }
}

async function main() {
  const name = new URLSearchParams(location.search).get('program');
  const title = document.getElementById('title');
  if (!Object.prototype.hasOwnProperty.call(kPrograms, name)) {
    title.textContent = 'No such program';
    statusText.textContent = 'Pick a program from the list of all programs.';
    return;
  }
  document.title = `${name}: console dialogue`;
  title.textContent = name;
  document.getElementById('description').textContent = kPrograms[name];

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

  const [binary] = await Promise.all([
    fetch(`programs/${name}.wasm`).then((response) => {
      if (!response.ok) throw new Error(`programs/${name}.wasm: ${response.status}`);
      return response.arrayBuffer();
    }),
    new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = `programs/${name}.js`;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`programs/${name}.js could not be loaded`));
      document.head.appendChild(script);
    }),
  ]);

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
    const host = new ConsoleHost(name, pty.slave, (message, code) => {
      page.exitCode = code;
      statusText.textContent = message;
      againButton.hidden = false;
      againButton.focus();
    });
    terminal.focus();
    createConsoleProgram({
      wasmBinary: new Uint8Array(binary),
      consoleHost: host,
      thisProgram: host.moduleName,
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
    }).catch((error) => {
      host.ended = true;
      statusText.textContent = `The program could not run: ${error}`;
      againButton.hidden = false;
    });
  };
  againButton.addEventListener('click', run);
  run();
}

main().catch((error) => {
  statusText.textContent = `The page could not start: ${error}`;
});

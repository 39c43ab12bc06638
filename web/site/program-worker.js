// The thread that runs one program for the terminal page (terminal.js): the program's host
// (Module.consoleHost, see console/os/os_wasm.js) on this Worker. A read blocks as a console's
// does: it asks the page for at most `size` bytes and waits on the buffer it shares with the
// page until the page has put a line's bytes there, or the end of the input. Writes and the
// end of the program go to the page as messages, in order.
//
// The Worker is started as program-worker.js?program=NAME, and loads the program at once: it
// fetches and compiles the module and runs its loader. With &run=console the program then runs
// at once at the console, without a word from the page, whose main thread, busy with xterm.js
// while the page loads, would hand a message on to this Worker only once it is free. Otherwise
// the page's message {input} starts the run: `input`, when it is not null, is the bytes of a
// file that is the program's standard input in place of the console, read here as the program
// asks, at most the bytes of each read (the program's block), its end the end of the input.
//
// The messages to the page, in order: {type: 'start', shared}, the buffer that this run shares
// with the page: two 32-bit words (0 while a read waits, then 1; the count of bytes), then the
// bytes of a line, kLineBufferBytes at most; then {type: 'read', size}, {type: 'write', handle,
// bytes} and {type: 'exit', code}, or {type: 'failure', message} where the program could not
// be run.
'use strict';

// The most bytes that one answer to a read hands the program: a line's bytes beyond them wait
// for its next read.
const kLineBufferBytes = 65536;

const kOptions = new URL(self.location.href).searchParams;
const kName = kOptions.get('program');

// The program's module bytes (which the host's code offsets need), the module compiled from
// them, and its loader's factory, all on their way from the start. A part that cannot be had
// rejects its promise, which the run answers with a failure message.
const program = (() => {
  const bytes = fetch(`programs/${kName}.wasm`).then((response) => {
    if (!response.ok) throw new Error(`programs/${kName}.wasm: ${response.status}`);
    return response.arrayBuffer();
  });
  const module = bytes.then((buffer) => WebAssembly.compile(buffer));
  let factory;
  try {
    importScripts(`programs/${kName}.js`);
    factory = typeof createConsoleProgram === 'function' ? Promise.resolve(createConsoleProgram) :
        Promise.reject(new Error(`programs/${kName}.js defines no program`));
  } catch (error) {
    factory = Promise.reject(new Error(`programs/${kName}.js could not be loaded (${error})`));
  }
  // Rejections are answered when the run asks for the program.
  for (const part of [bytes, module, factory]) part.catch(() => {});
  return {bytes, module, factory};
})();

async function run(input) {
  const shared = new SharedArrayBuffer(8 + kLineBufferBytes);
  const control = new Int32Array(shared, 0, 2);
  const data = new Uint8Array(shared, 8);
  self.postMessage({type: 'start', shared});
  let inputPosition = 0;
  let bytes;
  let compiled;
  let factory;
  try {
    [bytes, compiled, factory] =
        await Promise.all([program.bytes, program.module, program.factory]);
  } catch (error) {
    self.postMessage({type: 'failure', message: String(error)});
    return;
  }

  const host = {
    moduleName: `${kName}.wasm`,
    handleValid: () => true,
    // A terminal is a console: a character device; a file is not.
    fileType: (handle) => (handle === 0 && input ? 'other' : 'character'),
    read(handle, size) {
      if (handle !== 0) return {error: 'EBADF'};
      if (input) {
        const bytes = input.subarray(inputPosition, inputPosition + size);
        inputPosition += bytes.length;
        return {bytes};
      }
      Atomics.store(control, 0, 0);
      self.postMessage({type: 'read', size: Math.min(size, data.length)});
      Atomics.wait(control, 0, 0);
      return {bytes: data.slice(0, Atomics.load(control, 1))};
    },
    write(handle, bytes) {
      self.postMessage({type: 'write', handle, bytes: bytes.slice()});
      return {count: bytes.length};
    },
    exit(code) {
      self.postMessage({type: 'exit', code});
    },
  };

  const failed = (error) => self.postMessage({type: 'failure', message: String(error)});
  factory({
    wasmBinary: new Uint8Array(bytes),
    // The module compiled while the page was still loading.
    instantiateWasm(imports, receiveInstance) {
      WebAssembly.instantiate(compiled, imports)
          .then((instance) => receiveInstance(instance, compiled))
          .catch(failed);
      return {};
    },
    consoleHost: host,
    thisProgram: host.moduleName,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  }).catch(failed);
}

if (kOptions.get('run') === 'console') {
  run(null);
} else {
  self.onmessage = (event) => run(event.data.input);
}

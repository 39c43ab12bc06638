// The thread that runs one program for the terminal page (terminal.js): the program's host
// (Module.consoleHost, see console/os/os_wasm.js) on this Worker. A read blocks as a console's
// does: it asks the page for at most `size` bytes and waits on the buffer it shares with the
// page until the page has put a line's bytes there, or the end of the input. Writes and the
// end of the program go to the page as messages, in order.
//
// The page's messages: {load: name}, which loads the program's loader and fetches and compiles
// its module ahead of the run; then {name, shared, input}, the program's name and the shared
// buffer: two 32-bit words (0 while a read waits, then 1; the count of bytes), then the bytes.
// `input`, when it is not null, is the bytes of a file that is the program's standard input in
// place of the console: a file, not a character device, read here as the program asks, at
// most the bytes of each read (the program's block), its end the end of the input.
'use strict';

// The program's module: its bytes (which the host's code offsets need) and the module compiled
// from them, both on their way from the first message on.
let program = null;

function load(name) {
  if (program !== null) return;
  const bytes = fetch(`programs/${name}.wasm`).then((response) => {
    if (!response.ok) throw new Error(`programs/${name}.wasm: ${response.status}`);
    return response.arrayBuffer();
  });
  program = {bytes, module: bytes.then((buffer) => WebAssembly.compile(buffer))};
  // Rejections are answered when the run asks for the module.
  program.module.catch(() => {});
  importScripts(`programs/${name}.js`);
}

self.onmessage = async (event) => {
  if (event.data.load !== undefined) {
    load(event.data.load);
    return;
  }
  const {name, shared, input} = event.data;
  let inputPosition = 0;
  const control = new Int32Array(shared, 0, 2);
  const data = new Uint8Array(shared, 8);
  let bytes;
  let compiled;
  try {
    load(name);
    [bytes, compiled] = await Promise.all([program.bytes, program.module]);
  } catch (error) {
    self.postMessage({type: 'failure', message: String(error)});
    return;
  }

  const host = {
    moduleName: `${name}.wasm`,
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

  createConsoleProgram({
    wasmBinary: new Uint8Array(bytes),
    // The module compiled while the page was still loading.
    instantiateWasm(imports, receiveInstance) {
      WebAssembly.instantiate(compiled, imports)
          .then((instance) => receiveInstance(instance, compiled))
          .catch((error) => self.postMessage({type: 'failure', message: String(error)}));
      return {};
    },
    consoleHost: host,
    thisProgram: host.moduleName,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  }).catch((error) => self.postMessage({type: 'failure', message: String(error)}));
};

// The JavaScript half of the operating-system layer under WebAssembly (an Emscripten library,
// linked with --js-library): the calls of os_wasm.cpp, answered by the host that runs the
// program, Module.consoleHost. A host is an object with
//
//   prepare()                 called once at start-up (optional)
//   handleValid(handle)       whether standard stream 0, 1 or 2 is open
//   fileType(handle)          'character' (a console, or another character device), 'other'
//                             (a file, a pipe), or 'unknown' (the type cannot be determined)
//   read(handle, size)        at most size bytes, once they are there: {bytes: Uint8Array},
//                             empty at the end of the stream, or {error: 'EBADF'} with the
//                             name of the C library's error
//   write(handle, bytes)      {count} of the bytes written, or {error: 'ENOSPC'}
//   exit(code)                the program has ended with this exit code
//   moduleName                the file name of the program's module, such as spherevar.wasm
//
// Module.wasmBinary holds the module's bytes (the host reads them), which gives the start of
// the code section, the base of the printed addresses.

mergeInto(LibraryManager.library, {
  $consoleHost: function() {
    var host = Module['consoleHost'];
    if (!host) throw new Error('the program has no host: Module.consoleHost is not set');
    return host;
  },

  // The C library's number for the name of an error, or EIO's for a name it does not know.
  $consoleErrno__deps: ['$ERRNO_CODES'],
  $consoleErrno: function(name) {
    var number = ERRNO_CODES[name];
    return number === undefined ? ERRNO_CODES['EIO'] : number;
  },

  // Hands the host's answer to a read over to the program: the byte count, or -1 with the error
  // number in *error.
  $consoleDeliver__deps: ['$consoleErrno'],
  $consoleDeliver: function(answer, buffer, size, error) {
    if (answer.error !== undefined) {
      HEAP32[error >> 2] = consoleErrno(answer.error);
      return -1;
    }
    var bytes = answer.bytes.length > size ? answer.bytes.subarray(0, size) : answer.bytes;
    HEAPU8.set(bytes, buffer);
    return bytes.length;
  },

  console_host_prepare__deps: ['$consoleHost'],
  console_host_prepare: function() {
    var host = consoleHost();
    if (host.prepare) host.prepare();
  },

  console_host_handle_valid__deps: ['$consoleHost'],
  console_host_handle_valid: function(handle) {
    return consoleHost().handleValid(handle) ? 1 : 0;
  },

  console_host_file_type__deps: ['$consoleHost'],
  console_host_file_type: function(handle) {
    var type = consoleHost().fileType(handle);
    return type === 'character' ? 1 : type === 'other' ? 2 : 0;
  },

  // One read: the host answers when the bytes are there (a page's host runs the program in a
  // Worker of its own, which waits on a shared buffer until the page has a line for it).
  console_host_read__deps: ['$consoleHost', '$consoleDeliver'],
  console_host_read: function(handle, buffer, size, error) {
    return consoleDeliver(consoleHost().read(handle, size), buffer, size, error);
  },

  console_host_write__deps: ['$consoleHost', '$consoleErrno'],
  console_host_write: function(handle, data, size, error) {
    var answer = consoleHost().write(handle, HEAPU8.subarray(data, data + size));
    if (answer.error !== undefined) {
      HEAP32[error >> 2] = consoleErrno(answer.error);
      return -1;
    }
    return answer.count;
  },

  // The host ends the process (Node.js), or takes the exit code and comes back (a page): the
  // program's stack is then thrown away as Emscripten's own exit does, by a JavaScript exception
  // that no C++ handler catches and that the runtime takes for the end of the program.
  console_host_exit__deps: ['$consoleHost'],
  console_host_exit: function(code) {
    consoleHost().exit(code);
    throw 'unwind';
  },

  // The return address of the function that asks, counted in the program's own functions: the
  // frames of JavaScript and the stubs by which JavaScript calls back into the module
  // (dynCall_*, through which the C++ exceptions' invoke_* call a function inside a try block)
  // are passed over, so that a check called in the frame's try block gives the address of its
  // call there. The engines' stack traces (V8's, SpiderMonkey's) give a frame of the module as
  // the offset of its call in the module's file; 0 where none is given.
  emscripten_return_address__deps: [],
  emscripten_return_address: function(level) {
    var limit = Error.stackTraceLimit;
    Error.stackTraceLimit = 64;
    var frames = new Error().stack.split('\n');
    Error.stackTraceLimit = limit;
    if (frames[0] === 'Error') frames.shift();
    // frames[0] is this function, frames[1] the function that asks.
    var index = 1;
    for (var remaining = level + 1; remaining > 0;) {
      var frame = frames[++index];
      if (frame === undefined) return 0;
      if (/wasm-function\[/.test(frame) && !/\bdynCall_/.test(frame)) --remaining;
    }
    var offset = /wasm-function\[\d+\]:0x([0-9a-f]+)/.exec(frames[index]);
    return offset ? parseInt(offset[1], 16) : 0;
  },

  // The offset in the module's file of its code section's contents, to which the line tables'
  // addresses count; 0 when the module's bytes are not at hand.
  $consoleCodeBase: null,
  console_host_code_base__deps: ['$consoleCodeBase'],
  console_host_code_base: function() {
    if (consoleCodeBase === null) {
      consoleCodeBase = 0;
      var bytes = Module['wasmBinary'];
      if (bytes) {
        bytes = new Uint8Array(bytes);
        var offset = 8;  // after the magic number and the version
        var leb = function() {
          var value = 0;
          for (var shift = 0;; shift += 7) {
            var byte = bytes[offset++];
            value += (byte & 0x7f) * Math.pow(2, shift);
            if (byte < 0x80) return value;
          }
        };
        while (offset < bytes.length) {
          var id = bytes[offset++];
          var size = leb();
          if (id === 10) {  // the code section
            consoleCodeBase = offset;
            break;
          }
          offset += size;
        }
      }
    }
    return consoleCodeBase;
  },

  // The host's name for the module; without a host (a test program that Emscripten's own
  // runtime runs), the program's own name after its last '/'.
  console_host_module_name: function(name, size) {
    var host = Module['consoleHost'];
    var moduleName = host && host.moduleName ? host.moduleName : thisProgram.split('/').pop();
    stringToUTF8(String(moduleName), name, size);
  },
});

// The JavaScript half of the operating-system layer under WebAssembly (an Emscripten library,
// linked with --js-library): the calls of os_wasm.cpp, answered by the host that runs the
// program, Module.consoleHost. A host is an object with
//
//   prepare()                 called once at start-up (optional)
//   handleValid(handle)       whether standard stream 0, 1 or 2 is open
//   fileType(handle)          'character' (a console, or another character device), 'other'
//                             (a file, a pipe), or 'unknown' (the type cannot be determined)
//   read(handle, size)        at most size bytes: {bytes: Uint8Array}, empty at the end of the
//                             stream, or {error: 'EBADF'} with the name of the C library's
//                             error; or a Promise of either, when the bytes are still to come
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

  // A read whose bytes are there comes back at once. One that must wait puts the program to
  // sleep (its stack is unwound and kept) until the host's promise is kept; the program is
  // then woken where it slept, and this call, made again while the stack is rewound, gives it
  // the count that the wake-up left.
  console_host_read__deps: ['$consoleHost', '$consoleDeliver'],
  console_host_read: function(handle, buffer, size, error) {
#if ASYNCIFY
    if (Asyncify.state !== Asyncify.State.Normal) return Asyncify.handleSleep(function() {});
#endif
    var answer = consoleHost().read(handle, size);
    if (typeof answer.then !== 'function') return consoleDeliver(answer, buffer, size, error);
#if ASYNCIFY
    return Asyncify.handleSleep(function(wakeUp) {
      answer.then(function(later) {
        wakeUp(consoleDeliver(later, buffer, size, error));
      });
    });
#else
    throw new Error('a read that waits needs a build with ASYNCIFY');
#endif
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
  // program then falls asleep for good, and no code of it runs again.
  console_host_exit__deps: ['$consoleHost'],
  console_host_exit: function(code) {
    consoleHost().exit(code);
#if ASYNCIFY
    return Asyncify.handleSleep(function() {});
#else
    throw 'unwind';
#endif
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

  console_host_module_name__deps: ['$consoleHost'],
  console_host_module_name: function(name, size) {
    stringToUTF8(String(consoleHost().moduleName || thisProgram), name, size);
  },
});

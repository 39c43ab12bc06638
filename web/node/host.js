// Runs one program's WebAssembly module under Node.js on this process's standard streams (a
// terminal, pipes, files, /dev/null, a closed stream) and ends with the program's exit code:
//
//   node host.js [--closed=STREAMS] PROGRAM.wasm [ARGUMENTS...]
//
// The module's loader is PROGRAM.js beside it. The program's standard streams 0, 1 and 2 are
// this process's descriptors 3, 4 and 5, but for those that STREAMS names as closed: the
// launcher (run/launch of the build) hands them over so, and gives Node.js /dev/null as its own
// standard streams, which Node.js would otherwise treat as its own (reopening a closed one,
// putting a terminal's settings back at its end).
//
// Every write is one synchronous call on the descriptor, as a native program makes it, and so is
// every read but those of a regular file given as standard input (see InputReadAhead): a file
// is still left read exactly as far as the program has read it.
'use strict';

const fs = require('fs');
const path = require('path');

// Exit code of the launcher itself when it cannot run the program (BSD's EX_SOFTWARE), which
// no program gives.
const kLauncherFailure = 70;

const kLargestRead = 65536;
const readBuffer = Buffer.alloc(kLargestRead);

// Waits a little before a non-blocking descriptor is tried again, as a blocking one would wait.
const pause = new Int32Array(new SharedArrayBuffer(4));
function waitForDescriptor(attempt) {
  Atomics.wait(pause, 0, 0, Math.min(1 + attempt, 20));
}

// One call, retried while the descriptor is non-blocking and not ready; an error's name
// (EPIPE, ENOSPC, ...) is handed on.
function transfer(call) {
  for (let attempt = 0; ; ++attempt) {
    try {
      return {count: call()};
    } catch (error) {
      if (error.code !== 'EAGAIN' && error.code !== 'EWOULDBLOCK') {
        return {error: typeof error.code === 'string' ? error.code : 'EIO'};
      }
    }
    waitForDescriptor(attempt);
  }
}

// The descriptor of a standard stream of the program.
const kFirstDescriptor = 3;
const descriptor = (handle) => handle + kFirstDescriptor;

// A regular file as the program's standard input, read ahead: a system call costs Node.js
// several microseconds, and a program reads 128 bytes a call. The file is read in blocks of
// kReadAheadBlock bytes by positioned reads, which leave the descriptor's offset where it is;
// the program's reads are served from the block, each taking what a read of the file would
// have given it; and when the process ends, the offset is moved past the bytes the program has
// taken, as its own reads would have moved it (the same open file may be read on by the shell
// or the next command). Where the offset cannot be learned (no /proc), or the program's output
// goes to the same file (whose writes go where the offset is), every read is one call.
const kReadAheadBlock = 65536;

function readAheadFor(fd, outputs) {
  let start;
  try {
    const stat = fs.fstatSync(fd);
    if (!stat.isFile()) return null;
    for (const output of outputs) {
      try {
        const other = fs.fstatSync(output);
        if (other.dev === stat.dev && other.ino === stat.ino) return null;
      } catch (ignored) {
        // A closed output shares nothing.
      }
    }
    const position = /^pos:\s*(\d+)$/m.exec(fs.readFileSync(`/proc/self/fdinfo/${fd}`, 'latin1'));
    if (!position) return null;
    start = Number(position[1]);
  } catch (error) {
    return null;
  }
  const block = Buffer.alloc(kReadAheadBlock);
  let blockStart = start;  // the file position of block[0]
  let blockLength = 0;
  let taken = 0;  // bytes handed to the program
  let settled = false;
  return {
    // At most size bytes from the program's position: {bytes}, or null when the positioned
    // read fails (the caller then reads as the program would, and meets the same error).
    read(size) {
      const position = start + taken;
      const wanted = Math.min(size, kReadAheadBlock);
      // A read that the block does not hold whole refills it from the program's position, so
      // that each read gives what a read of the file would: short only at the file's end.
      if (position + wanted > blockStart + blockLength) {
        blockStart = position;
        try {
          blockLength = fs.readSync(fd, block, 0, kReadAheadBlock, position);
        } catch (error) {
          blockLength = 0;
          return null;
        }
      }
      const offset = position - blockStart;
      const count = Math.min(wanted, blockLength - offset);
      taken += count;
      return {bytes: block.subarray(offset, offset + count)};
    },
    // Moves the descriptor's offset past what the program has taken, by reading it again; a
    // file cut shorter meanwhile ends the reading early, where the program's own reads would
    // have stopped.
    settle() {
      if (settled) return;
      settled = true;
      const scratch = Buffer.alloc(kReadAheadBlock);
      for (let left = taken; left > 0;) {
        let count;
        try {
          count = fs.readSync(fd, scratch, 0, Math.min(left, kReadAheadBlock), null);
        } catch (error) {
          return;
        }
        if (count === 0) return;
        left -= count;
      }
    },
  };
}

function makeHost(closed, moduleName) {
  const open = (handle) => !closed.includes(String(handle));
  const outputs = [1, 2].filter(open).map(descriptor);
  const readAhead = open(0) ? readAheadFor(descriptor(0), outputs) : null;
  if (readAhead) process.on('exit', () => readAhead.settle());
  return {
    moduleName,
    // A write past the file-size limit fails with EFBIG instead of ending the process.
    prepare() {
      process.on('SIGXFSZ', () => {});
    },
    handleValid: open,
    fileType(handle) {
      if (!open(handle)) return 'unknown';
      try {
        return fs.fstatSync(descriptor(handle)).isCharacterDevice() ? 'character' : 'other';
      } catch (error) {
        return 'unknown';
      }
    },
    read(handle, size) {
      if (!open(handle)) return {error: 'EBADF'};
      if (handle === 0 && readAhead) {
        const answer = readAhead.read(size);
        if (answer) return answer;
      }
      const length = Math.min(size, kLargestRead);
      const result =
          transfer(() => fs.readSync(descriptor(handle), readBuffer, 0, length, null));
      if (result.error !== undefined) return result;
      return {bytes: readBuffer.subarray(0, result.count)};
    },
    write(handle, bytes) {
      if (!open(handle)) return {error: 'EBADF'};
      return transfer(() => fs.writeSync(descriptor(handle), bytes, 0, bytes.length));
    },
    exit(code) {
      process.exit(code);
    },
  };
}

// Says why the program cannot run, on its standard error (or Node.js's own, when the launcher
// did not start this).
function fail(message, closed = '') {
  const error = closed.includes('2') ? 2 : descriptor(2);
  for (const target of [error, 2]) {
    try {
      fs.writeSync(target, `host.js: ${message}\n`);
      break;
    } catch (ignored) {
      // Not open, or full: nothing more can be said there.
    }
  }
  process.exit(kLauncherFailure);
}

function main() {
  const args = process.argv.slice(2);
  let closed = '';
  if (args.length > 0 && args[0].startsWith('--closed=')) closed = args.shift().slice(9);
  if (args.length < 1 || !args[0].endsWith('.wasm')) {
    fail('usage: host.js [--closed=STREAMS] PROGRAM.wasm [ARGUMENTS...]', closed);
  }
  let wasmPath;
  let wasmBinary;
  let createConsoleProgram;
  try {
    // The module is named by its file, not by a symbolic link it was given as.
    wasmPath = fs.realpathSync(args[0]);
    wasmBinary = fs.readFileSync(wasmPath);
    createConsoleProgram = require(wasmPath.slice(0, -'.wasm'.length) + '.js');
  } catch (error) {
    fail(error.message, closed);
  }
  process.on('uncaughtException', (error) => fail(error.stack || String(error), closed));
  // Emscripten's own messages (a fault of the module) go to the program's standard error.
  const say = (text) => {
    try {
      if (!closed.includes('2')) fs.writeSync(descriptor(2), `${text}\n`);
    } catch (ignored) {
      // Standard error cannot take it: nothing more can be said.
    }
  };
  createConsoleProgram({
    wasmBinary,
    consoleHost: makeHost(closed, path.basename(wasmPath)),
    thisProgram: wasmPath,
    arguments: args.slice(1),
    print: say,
    printErr: say,
  }).catch((error) => fail(error && error.stack ? error.stack : String(error), closed));
}

main();

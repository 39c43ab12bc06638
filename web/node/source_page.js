// Made at build time for a program's page: its main.cpp, and a line table that takes any code
// offset of the module (the address that a failure report prints) to the statement of main.cpp
// that it lies in, so that the page marks that statement without any tool of its own.
//
//   node source_page.js MODULE SOURCE_ROOT MAIN DWARFDUMP SYMBOLIZER OBJDUMP OUTPUT
//
// MODULE is bin/<name>.wasm with its debug information; MAIN the program's main.cpp, named
// relative to SOURCE_ROOT as the line tables name it. Every address at which the module's line
// table has a row is given to llvm-symbolizer, whose chain of inlined calls names, for an
// address inside the console library, the program's statement that called it where the call
// was built into that statement. Where it was not (the address lies in a routine of the library
// of its own), the module's code, as llvm-objdump disassembles it, tells which statements of
// main.cpp call that routine, directly or through other routines of the library. OUTPUT is a
// JSON file:
//
//   {file, text,            main.cpp's name and text
//    starts: [delta, ...],  the first code offset of each range, each after the one before it
//    ranges: [index, ...],  the place of each range in `places` (-1: none, past a sequence's end)
//    places: [[line, library, function, [caller, ...], [statement, ...]], ...],
//    files: [...], functions: [...]}
//
// A place's `line` is the line of main.cpp that the address belongs to (the innermost frame in
// main.cpp; 0 for none), its callers the lines of main.cpp further out. For an address inside
// the library, `library` and `function` index `files` and `functions` with its innermost frame's
// file and function; they are -1 for an address of main.cpp itself. The library's own line
// numbers are left out: they would split the table into many more ranges. For an address of
// the library with no line of main.cpp, `statement`s are the lines of main.cpp whose code calls
// the library's routine that holds it, directly or through other routines (calls through a
// pointer are not followed): one of them ran into it. They are empty otherwise.
'use strict';

const fs = require('fs');
const path = require('path');
const {execFileSync} = require('child_process');

const [modulePath, sourceRoot, mainFile, dwarfdump, symbolizer, objdump, output] =
    process.argv.slice(2);
if (!output) {
  console.error(
      'usage: source_page.js MODULE SOURCE_ROOT MAIN DWARFDUMP SYMBOLIZER OBJDUMP OUTPUT');
  process.exit(2);
}

const kLarge = 1 << 30;

// The rows of every sequence of the line table: their addresses, and those that end a sequence.
function lineTableRows() {
  const text = execFileSync(dwarfdump, ['--debug-line', modulePath], {maxBuffer: kLarge}).toString();
  const rows = new Map();
  for (const row of text.split('\n')) {
    const match = /^0x([0-9a-f]+)\s+\d+\s+\d+\s+\d+\s+\d+\s+\d+\s*(.*)$/.exec(row);
    if (!match) continue;
    const address = parseInt(match[1], 16);
    const ends = /\bend_sequence\b/.test(match[2]);
    // Where one sequence ends at the address where another starts, the start counts.
    if (!ends) rows.set(address, false);
    else if (!rows.has(address)) rows.set(address, true);
  }
  return rows;
}

// The inlining chain of each address, innermost frame first, as llvm-symbolizer gives it.
function chains(addresses) {
  const input = addresses.map((address) => `0x${address.toString(16)}`).join('\n') + '\n';
  const text = execFileSync(symbolizer, [
    '--obj', modulePath, '--inlining', '--functions=short', '--demangle', '--output-style=JSON',
  ], {input, maxBuffer: kLarge}).toString();
  const answers = new Map();
  for (const line of text.split('\n')) {
    if (!line.trim()) continue;
    const answer = JSON.parse(line);
    answers.set(parseInt(answer.Address, 16), answer.Symbol || []);
  }
  return answers;
}

const tidy = (file) => path.normalize(file || '').replace(/^(\.\/)+/, '');

// Numbers for the names of files and functions, in order of their first use.
class Names {
  constructor() {
    this.list = [];
    this.numbers = new Map();
  }

  number(name) {
    if (!this.numbers.has(name)) {
      this.numbers.set(name, this.list.length);
      this.list.push(name);
    }
    return this.numbers.get(name);
  }
}

const files = new Names();
const functions = new Names();

// A file of the library by its name in the source tree, a system header by its file name.
function libraryFile(name) {
  const file = tidy(name);
  return file.startsWith('/') ? path.basename(file) : file;
}

function placeOf(frames) {
  const known = frames.filter((frame) => frame.Line > 0 && frame.FileName);
  if (known.length === 0) return null;
  const inMain = known.filter((frame) => tidy(frame.FileName) === tidy(mainFile));
  const leaf = known[0];
  const inLibrary = tidy(leaf.FileName) !== tidy(mainFile);
  return [
    inMain.length > 0 ? inMain[0].Line : 0,
    inLibrary ? files.number(libraryFile(leaf.FileName)) : -1,
    inLibrary ? functions.number(leaf.FunctionName) : -1,
    inMain.slice(1).map((frame) => frame.Line),
  ];
}

// The module's routines and its direct calls, from llvm-objdump's disassembly: the first code
// offset of each routine, in the module's order, and each call's offset and the index of the
// routine that it calls. A call names a routine by its index in the module's function space,
// where the imported functions come first.
function code() {
  const text = execFileSync(objdump, ['-d', modulePath], {maxBuffer: kLarge}).toString();
  const starts = [];
  const calls = [];
  for (const line of text.split('\n')) {
    const routine = /^([0-9a-f]+) <(.*)>:$/.exec(line);
    if (routine) {
      // The code section's own label comes first.
      if (routine[2] !== 'CODE') starts.push(parseInt(routine[1], 16));
      continue;
    }
    const call = /^\s+([0-9a-f]+):.*\tcall\t(\d+)\s*$/.exec(line);
    if (call) calls.push({address: parseInt(call[1], 16), callee: Number(call[2])});
  }
  const imported = WebAssembly.Module.imports(new WebAssembly.Module(fs.readFileSync(modulePath)))
      .filter((entry) => entry.kind === 'function').length;
  return {starts, calls, imported};
}

// The last of the ascending `values` at or below `value`, as its index; -1 where there is none.
function lastAtOrBelow(values, value) {
  let low = 0;
  let high = values.length - 1;
  if (high < 0 || value < values[0]) return -1;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (values[middle] <= value) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return low;
}

function main() {
  const rows = lineTableRows();
  const addresses = Array.from(rows.keys()).sort((a, b) => a - b);
  const answers = chains(addresses.filter((address) => !rows.get(address)));
  // The place of each row's range before the statements are added: null for none.
  const rowPlaces = addresses.map((address) =>
    rows.get(address) ? null : placeOf(answers.get(address) || []));
  const placeAt = (address) => {
    const row = lastAtOrBelow(addresses, address);
    return row < 0 ? null : rowPlaces[row];
  };

  const {starts: routineStarts, calls, imported} = code();
  const routineAt = (address) => imported + lastAtOrBelow(routineStarts, address);
  const callsOf = new Map();
  for (const call of calls) {
    if (!callsOf.has(call.callee)) callsOf.set(call.callee, []);
    callsOf.get(call.callee).push(call.address);
  }
  // The lines of main.cpp whose code calls the routine `index`, directly or through routines of
  // the library, each routine followed once.
  const reaching = new Map();
  const statementsReaching = (index) => {
    if (reaching.has(index)) return reaching.get(index);
    const lines = new Set();
    const seen = new Set([index]);
    const pending = [index];
    while (pending.length > 0) {
      for (const address of callsOf.get(pending.pop()) || []) {
        const place = placeAt(address);
        if (place !== null && place[0] > 0) {
          lines.add(place[0]);
        } else {
          const caller = routineAt(address);
          if (!seen.has(caller)) {
            seen.add(caller);
            pending.push(caller);
          }
        }
      }
    }
    const sorted = Array.from(lines).sort((a, b) => a - b);
    reaching.set(index, sorted);
    return sorted;
  };

  const places = [];
  const placeIndex = new Map();
  const starts = [];
  const rangePlaces = [];
  addresses.forEach((address, row) => {
    let index = -1;
    const base = rowPlaces[row];
    if (base !== null) {
      const inLibraryAlone = base[0] === 0 && base[1] >= 0;
      const place = [...base, inLibraryAlone ? statementsReaching(routineAt(address)) : []];
      const key = JSON.stringify(place);
      if (!placeIndex.has(key)) {
        placeIndex.set(key, places.length);
        places.push(place);
      }
      index = placeIndex.get(key);
    }
    // A range that goes on with the place of the one before it adds nothing.
    if (rangePlaces.length > 0 && rangePlaces[rangePlaces.length - 1] === index) return;
    starts.push(address);
    rangePlaces.push(index);
  });
  const text = fs.readFileSync(path.join(sourceRoot, mainFile), 'utf8');
  fs.mkdirSync(path.dirname(output), {recursive: true});
  fs.writeFileSync(output, JSON.stringify({
    file: tidy(mainFile),
    text,
    starts: starts.map((start, index) => start - (index > 0 ? starts[index - 1] : 0)),
    ranges: rangePlaces,
    places,
    files: files.list,
    functions: functions.list,
  }));
}

main();

// The program's main.cpp beside its terminal, and the statement at which a failure report's
// address lies, marked there. Both come from programs/<name>.source.json, made when the site is
// built (web/node/source_page.js): the text of main.cpp and a line table that takes a code
// offset of the module, as a report prints it, to its line of main.cpp, or to the place in the
// console library that it lies in and the line of main.cpp that called it, where that is known,
// or else the lines of main.cpp whose code leads to it.

// What a part of the console library does, by its file, for a learner reading a report.
const kLibraryParts = [
  [/^console\/frame\/frame/, 'the program frame (its end sequence and its failure routing)'],
  [/^console\/frame\/memory/, 'the memory manager'],
  [/^console\/frame\//, 'the program frame'],
  [/^console\/streams\/number_readers/, 'a number reader'],
  [/^console\/streams\/input/, 'a text reader'],
  [/^console\/streams\//, 'the console streams'],
  [/^console\/conversions\/checked_arithmetic/,
   'a checked floating-point operation (its overflow or invalid operation)'],
  [/^console\/conversions\//, 'a conversion between numbers and text (its overflow)'],
];

let programName = null;
// The source as programs/<name>.source.json has it, once loaded: a promise of it, or of null
// where it could not be loaded.
let loading = null;
// Counts the failures shown and cleared: a failure waiting for the source is not shown once a
// newer one or a new run has come.
let generation = 0;

function sourceElement() {
  return document.getElementById('source');
}

// The file's name, with a place to break the line after each separator of its path.
function showTitle(file) {
  const title = document.getElementById('source-title');
  const parts = file.split('/');
  title.replaceChildren();
  parts.forEach((part, index) => {
    if (index < parts.length - 1) {
      title.append(`${part}/`, document.createElement('wbr'));
    } else {
      title.append(part);
    }
  });
}

async function fetchSource(name) {
  let loaded;
  try {
    const response = await fetch(`programs/${name}.source.json`);
    if (!response.ok) {
      sourceElement().textContent = `The source could not be loaded (${response.status}).`;
      return null;
    }
    loaded = await response.json();
  } catch (error) {
    // Its loading cut off, too, as when the page is left while it loads.
    sourceElement().textContent = `The source could not be loaded: ${error}`;
    return null;
  }
  // The ranges' starts, from the differences stored.
  let start = 0;
  loaded.starts = loaded.starts.map((delta) => (start += delta));
  showTitle(loaded.file);
  const lines = loaded.text.replace(/\n$/, '').split('\n');
  const rows = lines.map((text, index) => {
    const row = document.createElement('div');
    row.className = 'line';
    row.dataset.line = String(index + 1);
    const number = document.createElement('span');
    number.className = 'number';
    number.textContent = String(index + 1);
    const code = document.createElement('code');
    code.textContent = text;
    row.append(number, code);
    return row;
  });
  sourceElement().replaceChildren(...rows);
  return loaded;
}

export function loadSource(name) {
  programName = name;
  loading = fetchSource(name);
  return loading;
}

// The place of a code offset: the last range that starts at or before it.
function placeOf(source, offset) {
  const starts = source.starts;
  let low = 0;
  let high = starts.length - 1;
  if (high < 0 || offset < starts[0]) return null;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (starts[middle] <= offset) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  const index = source.ranges[low];
  if (index < 0) return null;
  const [line, file, name, callers, statements] = source.places[index];
  return {
    line: line > 0 ? line : null,
    callers,
    statements,
    library: file < 0 ? null : {file: source.files[file], function: source.functions[name]},
  };
}

export function clearFailure() {
  ++generation;
  document.getElementById('failure-place').textContent = '';
  for (const row of sourceElement().querySelectorAll('.line.failing, .line.calling')) {
    row.classList.remove('failing', 'calling');
    row.removeAttribute('aria-current');
  }
}

function markLine(line, kind) {
  const row = sourceElement().querySelector(`.line[data-line="${line}"]`);
  if (!row) return null;
  row.classList.add(kind);
  if (kind === 'failing') row.setAttribute('aria-current', 'location');
  return row;
}

// "line 7", "lines 7 and 9", "lines 7, 9 and 12".
function lineList(lines) {
  if (lines.length === 1) return `line ${lines[0]}`;
  return `lines ${lines.slice(0, -1).join(', ')} and ${lines[lines.length - 1]}`;
}

// Marks the statement that a failure report's address names, once the source is there: the
// report is {failure, module, address} as its first line gives them (the failure's class, the
// module's name, the code offset in hexadecimal), or null for none. The report itself stays in
// the terminal as the program wrote it. Resolves to the row of the statement marked (the one
// that failed, or the first of those that it can have been), or null where none is.
export async function showFailure(report) {
  clearFailure();
  const shown = generation;
  if (!report || loading === null) return null;
  const source = await loading;
  if (!source || shown !== generation) return null;
  const {failure, module: moduleName, address} = report;
  const text = document.getElementById('failure-place');
  if (moduleName !== `${programName}.wasm`) {
    text.textContent = `The report names the module ${moduleName}, not this program's.`;
    return null;
  }
  const place = placeOf(source, parseInt(address, 16));
  const file = source.file.split('/').pop();
  if (!place) {
    text.textContent = `The report's address ${address} (${failure}) is in no line of the ` +
        'program\'s line table.';
    return null;
  }
  let first = null;
  const called = place.callers.length > 0 ?
      `; it runs inside the routine that line ${place.callers.join(', then line ')} calls ` +
          '(marked in yellow)' : '';
  if (place.library === null) {
    text.textContent = `${failure} at ${address}: line ${place.line} of ${file}, the ` +
        `statement that failed (marked in red)${called}.`;
    first = markLine(place.line, 'failing');
  } else {
    const part = kLibraryParts.find(([pattern]) => pattern.test(place.library.file));
    const where = `${place.library.function}, ${place.library.file}`;
    let words = `${failure} at ${address}: inside the console library, in ` +
        `${part ? part[1] : 'the library'} (${where}).`;
    if (place.line !== null) {
      words += ` It was called by line ${place.line} of ${file}, the statement that failed ` +
          `(marked in red)${called}.`;
      first = markLine(place.line, 'failing');
    } else if (place.statements.length === 1) {
      // The library's routine is reached from one statement of the program alone.
      words += ` Only line ${place.statements[0]} of ${file} leads there: the statement that ` +
          'failed (marked in red).';
      first = markLine(place.statements[0], 'failing');
    } else if (place.statements.length > 1) {
      words += ` One of ${lineList(place.statements)} of ${file}, those that lead there, called ` +
          'it (marked in yellow).';
      const rows = place.statements.map((line) => markLine(line, 'calling'));
      first = rows.find((row) => row) || null;
    } else {
      words += ` Which statement of ${file} called it, the address alone does not tell.`;
    }
    text.textContent = words;
  }
  for (const line of place.callers) markLine(line, 'calling');
  return first;
}

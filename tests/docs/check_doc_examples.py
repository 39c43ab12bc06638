#!/usr/bin/env python3
"""Runs the examples of the README, of docs/ and of the manual pages against a build's programs.

    check_doc_examples.py --source DIR --programs DIR [--no-memory-limit]
                          [--reference [--update]] DOCUMENT...

An example is a block of lines that starts with a command line, `$ command`, each command
(which may go on over lines that begin with the shell's secondary prompt, `> `) followed by the
lines it shows (an indented or fenced block of a Markdown file, an .EX block of a manual page).
Every command is run as a user would run it on a terminal, with the programs of
the build first on PATH and the top of the source tree as the working folder, and must show
exactly the lines that follow it (the CRs of the line ends aside, as a terminal shows them):

- A command that is a program's name alone is a dialogue on a terminal: whenever the program
  waits for a line, the rest of the example's line is typed (the example's Enter lines too);
  ^Z in it is typed as Ctrl+V Ctrl+Z, which gives the program the byte 0x1A.
- A failure report's address is produced anew by the build's program. In the build whose
  addresses the documents show (--reference: the default preset built with Debian's GCC 12,
  whose programs are the Debian package's), it must be the address that the example shows;
  --update then writes the build's addresses into the documents instead. In any other build
  the example's address is an example of another build. Either way, a later command of the
  same example that names that address (an address lookup) is run with the new one, so that
  it shows what the new report's address leads to.
- An address lookup (addr2line, or llvm-symbolizer, which prints the function on one line and
  `file:line:column` on the next) must be followed by a `sed -n Np FILE` that quotes a line it
  names: that line, found in FILE by its text, must be the line the lookup names. So an example
  whose line number or quoted statement no longer holds, or whose report no longer leads to the
  statement it quotes, fails.
- `echo $?` and `echo ${PIPESTATUS[...]}` show the status of the command before.
- Program paths as a reader writes them (build/default/bin/PROGRAM, /usr/bin/PROGRAM) are the
  build's programs.

The tables of result lines in a manual page's OUTPUT (rows in no-fill mode, their cells parted
by tabs: radius or count and numbers or the line typed, and the line the program writes for
it) are run through the program and compared too.

Exit status: 0 when every example holds, 1 when one does not, 2 on a usage or parse error, 77
(skipped) when none fails but a dialogue could not be followed on this machine.
"""

import argparse
import fcntl
import os
import platform
import pty
import re
import select
import signal
import subprocess
import sys
import tempfile
import termios
import time
from dataclasses import dataclass, field
from pathlib import Path

PROGRAMS = ("spherevar", "sphereret", "meancalc", "greetecho", "greetrelay")
COMMAND_TIMEOUT = 60.0
SKIPPED = 77
# How long the output must stay quiet, once the program waits for input, before the rest of the
# line is typed: what it wrote before it began to wait is on its way to the terminal.
QUIET_BEFORE_TYPING = 0.15
# The read system call's number, as /proc/PID/syscall shows it while a process waits in it.
READ_SYSCALL = {"x86_64": 0, "aarch64": 63, "s390x": 3, "ppc64le": 3, "riscv64": 63}

CTRL_Z_SHOWN = "^Z"
REPORT_LINE = re.compile(r"^(.*Exception \S+ in module \S+ at )([0-9A-F]{8})(\..*)$")
# A location as addr2line prints it, plain or after -p: FILE:LINE, maybe "(discriminator N)";
# as llvm-symbolizer prints it: FILE:LINE:COLUMN.
LOCATION = re.compile(r"(?:^| at )(\S+?):(\d+)(?::\d+)?(?: \(discriminator \d+\))?$")
# The commands that look a report's address up.
LOOKUP = re.compile(r"^(?:addr2line|llvm-symbolizer)\b")
SED_QUOTE = re.compile(r"^sed -n (?:(\d+),)?(\d+)p (\S+)$")
STATUS_ECHO = re.compile(r"\$\?|\$\{?PIPESTATUS")


class ParseError(Exception):
    pass


@dataclass
class Step:
    command: str
    expected: list  # the lines shown after the command


@dataclass
class Example:
    document: str
    line: int  # where the example starts in the document
    steps: list
    end: int = 0  # its last line in the document
    path: Path = None  # the document's file


@dataclass
class ResultTable:
    document: str
    line: int
    program: str
    header: list
    rows: list = field(default_factory=list)


# ---------------------------------------------------------------------------------------------
# Reading the documents


def transcript(document, line, lines, end=None):
    """The steps of a block whose first line is a command line; None for any other block. The
    block stands at lines `line` to `end` of the document (by default, one line a line)."""
    end = end if end is not None else line + len(lines) - 1
    while lines and not lines[-1].strip():
        lines.pop()
    if not lines or not lines[0].startswith("$ "):
        return None
    steps = []
    for text in lines:
        if text.startswith("$ "):
            steps.append(Step(text[2:].strip(), []))
        elif text.startswith("> ") and not steps[-1].expected:
            # The command goes on, as the shell shows it after its secondary prompt.
            steps[-1].command += "\n" + text[2:].strip()
        else:
            steps[-1].expected.append(text)
    return Example(document, line, steps, end)


def markdown_examples(path):
    """Indented (four blanks) and fenced code blocks that begin with a command line. Every
    command line of the file must be in one of them: an example that this check cannot read
    (in a list item, say) is an error, not an example left unchecked."""
    examples = []
    lines = path.read_text().splitlines()
    command_lines = sum(1 for text in lines if re.match(r"^\s*\$ ", text))
    index = 0
    while index < len(lines):
        text = lines[index]
        if text.startswith("```"):
            end = index + 1
            while end < len(lines) and not lines[end].startswith("```"):
                end += 1
            example = transcript(path.name, index + 2, lines[index + 1:end])
            if example:
                examples.append(example)
            index = end + 1
            continue
        if text.startswith("    ") and (index == 0 or not lines[index - 1].strip()):
            end = index
            while end < len(lines) and (lines[end].startswith("    ") or not lines[end].strip()):
                end += 1
            example = transcript(path.name, index + 1, [t[4:] for t in lines[index:end]])
            if example:
                examples.append(example)
            index = end
            continue
        index += 1
    read = sum(len(example.steps) for example in examples)
    if read != command_lines:
        raise ParseError(f"{path.name}: {command_lines} command lines, of which {read} stand in "
                         "examples that this check reads")
    return examples


TROFF_ESCAPES = [("\\fB", ""), ("\\fI", ""), ("\\fR", ""), ("\\fP", ""), ("\\-", "-"),
                 ("\\(aq", "'"), ("\\(dq", '"'), ("\\(pc", " "), ("\\&", ""), ("\\ ", " "),
                 ("\\e", "\\")]


def unescape(text, where):
    """The text a manual-page line shows, for the escapes these pages use in examples."""
    out = []
    index = 0
    while index < len(text):
        if text[index] != "\\":
            out.append(text[index])
            index += 1
            continue
        for escape, replacement in TROFF_ESCAPES:
            if text.startswith(escape, index):
                out.append(replacement)
                index += len(escape)
                break
        else:
            raise ParseError(f"{where}: an escape this check does not know: {text[index:]!r}")
    return "".join(out)


def manual_examples(path):
    """The .EX blocks that begin with a command line, and the tables of result lines."""
    examples, tables = [], []
    lines = path.read_text().splitlines()
    program = path.stem
    index = 0
    while index < len(lines):
        text = lines[index]
        if text == ".EX":
            end = index + 1
            while end < len(lines) and lines[end] != ".EE":
                end += 1
            block = []
            for number in range(index + 1, end):
                source = lines[number]
                where = f"{path.name}:{number + 1}"
                if source.startswith('.\\"'):
                    continue
                if source.startswith("."):
                    raise ParseError(f"{where}: a request inside an example: {source!r}")
                block.append(unescape(source, where))
            example = transcript(path.name, index + 2, block, end)
            if example:
                examples.append(example)
            index = end + 1
            continue
        if text == ".nf":
            # A table: rows of cells parted by tabs, in no-fill mode, after the tab stops.
            end = index + 1
            while end < len(lines) and lines[end] != ".fi":
                end += 1
            rows = [[unescape(cell, f"{path.name}:{number + 1}")
                     for cell in lines[number].split("\t")]
                    for number in range(index + 1, end) if not lines[number].startswith(".")]
            if rows and rows[0][-1] in ("result line", "echo line"):
                tables.append(ResultTable(path.name, index + 1, program, rows[0], rows[1:]))
            index = end + 1
            continue
        index += 1
    return examples, tables


# ---------------------------------------------------------------------------------------------
# Running commands on a terminal


def proc_file(pid, name):
    try:
        return Path(f"/proc/{pid}/{name}").read_text()
    except OSError:
        return None


def waits_for_terminal_line(pid):
    """True while the process waits in a read of its standard input."""
    call = proc_file(pid, "syscall")
    number = READ_SYSCALL.get(platform.machine())
    if call is None or number is None:
        return False
    fields = call.split()
    return len(fields) >= 2 and fields[0] == str(number) and int(fields[1], 16) == 0


def bytes_read(pid):
    io = proc_file(pid, "io")
    if io is None:
        return None
    match = re.search(r"^rchar: (\d+)$", io, re.MULTILINE)
    return int(match.group(1)) if match else None


def become_terminal_session():
    """In the child: a session of its own with the terminal as its controlling terminal, as a
    program started from a shell window has."""
    os.setsid()
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


class Terminal:
    """A command with standard input, output and error on one pseudo-terminal in its normal
    (cooked, echoing) mode: what is read from the master side is what a terminal shows."""

    def __init__(self, argv, cwd, env):
        self.master, slave = pty.openpty()
        self.process = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=slave, cwd=cwd,
                                        env=env, close_fds=True,
                                        preexec_fn=become_terminal_session)
        os.close(slave)
        self.screen = b""
        self.deadline = time.monotonic() + COMMAND_TIMEOUT
        self.closed = False

    def read(self, timeout):
        """Reads what has arrived within `timeout`; False when nothing came."""
        if self.closed:
            return False
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.master, 65536)
        except OSError:  # EIO: every holder of the terminal's other side has gone
            data = b""
        if not data:
            self.closed = True
            return False
        self.screen += data
        return True

    def timed_out(self):
        return time.monotonic() > self.deadline

    def wait_quiet(self, period):
        while self.read(period):
            pass

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
            self.screen += b"\n[stopped: it waits for input that the example does not type]\n"

    def finish(self):
        """Waits for the command to end and reads the rest of what it shows; its exit status."""
        while self.process.poll() is None and not self.timed_out():
            self.read(0.05)
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
            self.screen += b"\n[killed: no end within %d s]\n" % COMMAND_TIMEOUT
        while not self.closed and self.read(0.5):
            pass
        os.close(self.master)
        return self.process.returncode

    def text(self):
        """What the terminal shows: CRs dropped, a backspace taking back the character before."""
        shown = []
        for character in self.screen.decode("utf-8", "replace").replace("\r", ""):
            if character != "\b":
                shown.append(character)
            elif shown and shown[-1] != "\n":
                shown.pop()
        return "".join(shown)


def run_dialogue(program_path, expected, cwd, env):
    """The program alone on a terminal, with the rest of each line of `expected` typed whenever
    the program waits for a line. Returns (screen, exit status, problem)."""
    terminal = Terminal([program_path], cwd, env)
    pid = terminal.process.pid
    if (platform.machine() not in READ_SYSCALL or proc_file(pid, "syscall") is None
            or bytes_read(pid) is None):
        terminal.finish()
        return "", None, ("cannot see when the program waits for input and what it has read "
                          "(/proc/PID/syscall, /proc/PID/io)")
    while terminal.process.poll() is None and not terminal.timed_out():
        if not waits_for_terminal_line(pid):
            terminal.read(0.01)
            continue
        terminal.wait_quiet(QUIET_BEFORE_TYPING)
        if not waits_for_terminal_line(pid):
            continue
        shown = terminal.text()
        line_end = expected.find("\n", len(shown))
        if not expected.startswith(shown) or line_end < 0:
            # The screen has gone another way than the example's, or the program waits for a
            # line that the example does not type: what it shows now is what is compared.
            terminal.stop()
            break
        typed = expected[len(shown):line_end + 1]
        # ^Z in an example is the byte 0x1A, typed as Ctrl+V Ctrl+Z; the terminal shows ^Z.
        keys = typed.replace(CTRL_Z_SHOWN, "\x16\x1a").encode()
        taken = len(typed.replace(CTRL_Z_SHOWN, "\x1a").encode())
        before = bytes_read(pid)
        os.write(terminal.master, keys)
        # Until the program has taken the line, it may still show as waiting in the same read.
        while terminal.process.poll() is None and not terminal.timed_out():
            now = bytes_read(pid)
            if now is None or now >= before + taken:
                break
            terminal.read(0.01)
    status = terminal.finish()
    return terminal.text(), status, None


def run_shell(command, statuses, cwd, env):
    """`command` through bash on a terminal, after `$?` and PIPESTATUS have been given the
    statuses of the command before. Returns (screen, statuses)."""
    with tempfile.NamedTemporaryFile("r", prefix="doc-example-status.") as status_file:
        restore = " | ".join(f"(exit {s})" for s in statuses) if statuses else "true"
        script = (f"{restore}\n{command}\n"
                  f"echo \"${{PIPESTATUS[*]}}\" >{status_file.name}\n")
        terminal = Terminal(["bash", "-c", script], cwd, env)
        terminal.finish()
        recorded = Path(status_file.name).read_text().split()
    return terminal.text(), [int(s) for s in recorded] if recorded else [None]


# ---------------------------------------------------------------------------------------------
# Checking


def strip_report_address(lines):
    """The lines with a report's address replaced by a mark, and that address (or None)."""
    address = None
    out = []
    for text in lines:
        match = REPORT_LINE.match(text)
        if match:
            address = int(match.group(2), 16)
            text = match.group(1) + "hhhhhhhh" + match.group(3)
        out.append(text)
    return out, address


def compiler_neutral(location):
    """A line of a lookup without what differs between compilers for the same source line: the
    discriminator (GCC's number for the code of one line that lies in several blocks), the
    column that llvm-symbolizer adds, and the spelling of the compilation folder (Clang names
    ./file as ././file)."""
    location = re.sub(r" \(discriminator \d+\)$", "", location)
    location = re.sub(r"(:\d+):\d+$", r"\1", location)
    return re.sub(r"(^| at )(?:\./)+", r"\1./", location)


def show(lines):
    return "\n".join("      | " + text for text in lines) if lines else "      (nothing)"


class Checker:
    def __init__(self, source, programs, memory_limit, reference=False, update=False):
        self.source = source
        self.programs = programs
        self.memory_limit = memory_limit
        # The build is the one whose addresses the documents show: a report's address must be
        # the one the example shows (with `update`, the example is given the build's address).
        self.reference = reference
        self.update = update
        self.new_addresses = []  # (example, shown, reported) to write into the documents
        self.env = dict(os.environ)
        self.env["PATH"] = f"{programs}:{os.environ.get('PATH', '/usr/bin:/bin')}"
        self.env["LC_ALL"] = "C"
        self.failures = 0
        self.passed = 0
        self.unseen = 0  # dialogues that this machine does not let the check follow

    def fail(self, where, message):
        self.failures += 1
        print(f"FAIL {where}: {message}")

    def program_paths(self, command):
        """The command with the paths a reader uses for a program made the build's."""
        for program in PROGRAMS:
            built = f"{self.programs}/{program}"
            command = re.sub(rf"(?<![\w/.])(?:\./)?build/default/bin/{program}\b", built, command)
            command = re.sub(rf"(?<![\w/.])/usr/bin/{program}\b", built, command)
        return command

    def program_alone(self, command):
        """The program's path when the command is one of the programs alone, by its name or
        path: a dialogue on the terminal."""
        for program in PROGRAMS:
            if command in (program, f"{self.programs}/{program}"):
                return f"{self.programs}/{program}"
        return None

    def check_example(self, example):
        where = f"{example.document}:{example.line}"
        if not self.memory_limit and any("ulimit -v" in s.command for s in example.steps):
            print(f"skip {where}: a memory limit cannot be set in this build")
            return
        statuses = []
        shown_address = new_address = None
        address_differs = False
        named = []  # (file, line) that a lookup has named in this example
        lookups_unquoted = []
        for step in example.steps:
            label = f"{where}: $ {step.command}"
            command = self.program_paths(step.command)
            if LOOKUP.match(command):
                values = [int(v, 16) for v in re.findall(r"\b0x([0-9A-Fa-f]+)\b", command)]
                if shown_address is None or values != [shown_address]:
                    self.fail(label, "an address lookup must name the address of the report "
                              "shown before it in the same example")
                    return
                command = re.sub(r"\b0x[0-9A-Fa-f]+\b", f"0x{new_address:X}", command)
            alone = self.program_alone(command)
            if alone:
                expected_text = "\n".join(step.expected) + "\n" if step.expected else ""
                screen, status, problem = run_dialogue(alone, expected_text, self.source,
                                                       self.env)
                if problem:
                    print(f"skip {label}: {problem}")
                    self.unseen += 1
                    return
                statuses = [status]
            else:
                screen, statuses = run_shell(command, statuses, self.source, self.env)
            actual = screen.split("\n")
            if actual and actual[-1] == "":
                actual.pop()
            expected, doc_address = strip_report_address(step.expected)
            got, fresh_address = strip_report_address(actual)
            if LOOKUP.match(command):
                expected = [compiler_neutral(t) for t in expected]
                got = [compiler_neutral(t) for t in got]
            if got != expected:
                self.fail(label, f"the example shows\n{show(step.expected)}\n    the build "
                          f"shows\n{show(actual)}")
                return
            if doc_address is not None:
                shown_address, new_address = doc_address, fresh_address
                if self.reference and fresh_address != doc_address:
                    if self.update:
                        self.new_addresses.append((example, doc_address, fresh_address))
                    else:
                        self.fail(label, self.address_differs(example, doc_address,
                                                              fresh_address))
                        address_differs = True
            if LOOKUP.match(command):
                locations = [LOCATION.search(t) for t in actual]
                found = [(re.sub(r"^(?:\./)+", "", m.group(1)), int(m.group(2)))
                         for m in locations if m]
                if not found:
                    self.fail(label, "the lookup names no source line")
                    return
                named.extend(found)
                lookups_unquoted.append((label, found))
            quote = SED_QUOTE.match(step.command)
            if quote:
                if not self.check_quote(label, quote, step.expected, named):
                    return
                lookups_unquoted = [(lookup, found) for lookup, found in lookups_unquoted
                                    if not any(f == (quote.group(3), int(quote.group(2)))
                                               for f in found)]
        for label, found in lookups_unquoted:
            self.fail(label, "no `sed -n Np FILE` in the example quotes a line that this lookup "
                      "names (" + ", ".join(f"{f}:{n}" for f, n in found) + ")")
            return
        if address_differs:
            return
        self.passed += 1
        print(f"ok {where} ({len(example.steps)} commands)")

    def address_differs(self, example, shown, reported):
        """The failure of an example whose address is not the reference build's, with the
        command that writes this build's addresses into the document."""
        refresh = (f"python3 {Path(__file__).resolve()} --source {self.source} --programs "
                   f"{self.programs} --reference --update {example.path}")
        return (f"the example shows the address {shown:08X}, and this build, the one whose "
                f"addresses the documents show, reports {reported:08X}. When the code has "
                f"changed, write this build's addresses into the document with\n    {refresh}\n"
                "  and commit the document.")

    def write_new_addresses(self):
        """Gives each example whose report showed another address the reference build's, in
        the report and in the lookups of the same example."""
        for example, shown, reported in self.new_addresses:
            path = example.path
            lines = path.read_text().split("\n")
            for number in range(example.line - 1, example.end):
                lines[number] = lines[number].replace(f" at {shown:08X}.", f" at {reported:08X}.")
                lines[number] = re.sub(rf"\b0x0*{shown:X}\b", f"0x{reported:X}", lines[number],
                                       flags=re.IGNORECASE)
            path.write_text("\n".join(lines))
            print(f"{example.path}:{example.line}: the address {shown:08X} is now {reported:08X}")

    def check_quote(self, label, quote, quoted, named):
        """A quoted source line must be one that a lookup before it named, and the quoted text
        must stand in the file there and nowhere else."""
        file, last = quote.group(3), int(quote.group(2))
        if (file, last) not in named:
            self.fail(label, f"quotes {file}:{last}, which no address lookup before it names "
                      f"(they name " + ", ".join(f"{f}:{n}" for f, n in named) + ")")
            return False
        source = (self.source / file).read_text().splitlines()
        count = len(quoted)
        places = [number + count for number in range(len(source) - count + 1)
                  if source[number:number + count] == quoted]
        if places != [last]:
            where = ("nowhere" if not places else
                     "at line " + ", ".join(str(p) for p in places))
            self.fail(label, f"the statement the example quotes stands {where} in {file}, "
                      f"and the lookup names line {last}")
            return False
        return True

    def check_table(self, table):
        where = f"{table.document}:{table.line}"
        kinds = {("radius", "result line"): self.radius_input,
                 ("count", "numbers", "result line"): self.numbers_input,
                 ("line typed", "echo line"): self.line_input}
        make_input = kinds.get(tuple(table.header))
        if not make_input:
            self.fail(where, f"a table of output lines with unknown columns {table.header}")
            return
        bad = 0
        for row in table.rows:
            data = make_input(row[:-1])
            result = subprocess.run([f"{self.programs}/{table.program}"], input=data,
                                    capture_output=True, timeout=COMMAND_TIMEOUT)
            lines = result.stdout.decode("latin-1").split("\r\n")
            last = lines[-2] if len(lines) >= 2 and lines[-1] == "" else None
            expected = row[-1]
            prompt = last[:-len(expected)] if last and last.endswith(expected) else None
            if (result.returncode != 0 or prompt is None
                    or prompt not in ("", "Zadej polomer:", "Zadej pozdrav: ")):
                bad += 1
                self.fail(f"{where}: {' / '.join(row[:-1])}",
                          f"the page shows the line {expected!r}, the program writes "
                          f"{result.stdout!r} and ends with {result.returncode}")
        if not bad:
            self.passed += 1
            print(f"ok {where} (a table of {len(table.rows)} result lines)")

    @staticmethod
    def radius_input(cells):
        return f"{cells[0]}\n\n".encode()

    @staticmethod
    def numbers_input(cells):
        numbers = "".join(f"{n}\n" for n in cells[1].split(", "))
        return f"{cells[0]}\n{numbers}\n".encode()

    @staticmethod
    def line_input(cells):
        line = "" if cells[0] == "(empty)" else cells[0]
        return f"{line}\n\n".encode()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", type=Path, required=True, help="the top of the source tree")
    parser.add_argument("--programs", type=Path, required=True,
                        help="the folder of the build's programs")
    parser.add_argument("--no-memory-limit", action="store_true",
                        help="skip examples that run a program under a memory limit")
    parser.add_argument("--reference", action="store_true",
                        help="the build is the one whose addresses the documents show: a "
                        "report's address must be the one its example shows")
    parser.add_argument("--update", action="store_true",
                        help="with --reference, write the build's addresses into the documents "
                        "where they differ")
    parser.add_argument("documents", nargs="+", type=Path)
    args = parser.parse_args()

    checker = Checker(args.source.resolve(), args.programs.resolve(), not args.no_memory_limit,
                      args.reference, args.update)
    for program in PROGRAMS:
        if not os.access(checker.programs / program, os.X_OK):
            print(f"{checker.programs / program} is not an executable file", file=sys.stderr)
            return 2
    found = 0
    try:
        for document in args.documents:
            if document.suffix == ".md":
                examples, tables = markdown_examples(document), []
            else:
                examples, tables = manual_examples(document)
            found += len(examples) + len(tables)
            for example in examples:
                example.path = document.resolve()
                checker.check_example(example)
            for table in tables:
                checker.check_table(table)
    except ParseError as error:
        print(error, file=sys.stderr)
        return 2
    if found == 0:
        print("no example found in " + ", ".join(map(str, args.documents)))
        return 1
    checker.write_new_addresses()
    print(f"{checker.passed} examples hold, {checker.failures} do not")
    if checker.failures:
        return 1
    if checker.unseen and os.environ.get("CONSOLE_TESTS_REQUIRE_ALL", "0") not in ("", "0"):
        print(f"{checker.unseen} examples not followed, and CONSOLE_TESTS_REQUIRE_ALL is set")
        return 1
    return SKIPPED if checker.unseen else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The Node.js host of the WebAssembly programs (web/node/host.js, started by the build's
launcher run/launch) where a program's streams meet the machine in ways that the end-to-end
suite does not set up: one case a run, as CTest names it.

    host_test.py CASE --build DIR

CASE is one of:
  one_file         standard input and output on one open file, as `program <>file >&0` gives
                   them: each read moves the shared offset, and the output lands after what was
                   read, as it does for the native program.
  without_proc     a machine without /proc (a mount namespace with an empty /proc): the launcher
                   still tells open streams from closed ones, the host reads a regular file as the
                   program asks, and the runs give what they give with /proc.
  shortened_file   a regular file as standard input, cut shorter while the program is still
                   writing its echo: the host's settling of the descriptor's offset, which it
                   does by reading the bytes the program took once more, stops at the file's
                   new end, and the command after it reads on from there.
  launcher_failure the launcher cannot run the program (no module, a file that is no module, no
                   loader, no module named): exit code 70 and the host's word on standard error,
                   nothing on standard output, also with standard error closed.

--build is the wasm build's folder (run/launch, run/<program> and bin/ in it). Exit status: 0
when the case holds, 1 when it does not, 77 (skipped) where without_proc cannot make its mount
namespace and CONSOLE_TESTS_REQUIRE_ALL is not set.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
from pathlib import Path

SKIPPED = 77
# How long a run may take before it is taken to hang.
TIMEOUT_SECONDS = 60
# The launcher's own exit code when it cannot run the program (web/node/host.js).
LAUNCHER_FAILURE = 70
# The programs' block: each read of a file asks for this many bytes.
BLOCK = 128
GREET_PROMPT = b"Zadej pozdrav: "
GREET_ECHO = b"Zadany pozdrav je:"


class CaseFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise CaseFailed(message)


def run(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, input_bytes=None):
    """Runs `command` in a session of its own, which goes whole if it hangs."""
    if input_bytes is not None:
        stdin = subprocess.PIPE
    process = subprocess.Popen(command, stdin=stdin, stdout=stdout, stderr=subprocess.PIPE,
                               start_new_session=True)
    try:
        out, err = process.communicate(input_bytes, timeout=TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        raise CaseFailed(f"{command} still ran after {TIMEOUT_SECONDS} s")
    return subprocess.CompletedProcess(command, process.returncode, out, err)


def one_file(build, scratch):
    # The prompt overwrites the file's first bytes; the one read takes a block from there, whose
    # line is the greeting; the echo is written where the read left the shared offset.
    content = b"P" * len(GREET_PROMPT) + b"Ahoj\r\n" + b"x" * (3 * BLOCK)
    path = scratch / "dialogue.txt"
    path.write_bytes(content)
    descriptor = os.open(path, os.O_RDWR)
    try:
        result = run([str(build / "run" / "greetecho")], stdin=descriptor, stdout=descriptor)
    finally:
        os.close(descriptor)
    check(result.returncode == 0, f"exit code {result.returncode}: {result.stderr!r}")
    check(result.stderr == b"", f"standard error: {result.stderr!r}")
    expected = bytearray(content)
    expected[:len(GREET_PROMPT)] = GREET_PROMPT
    echo = GREET_ECHO + b"Ahoj\r\n"
    at = len(GREET_PROMPT) + BLOCK
    expected[at:at + len(echo)] = echo
    got = path.read_bytes()
    check(got == bytes(expected), f"the file holds {got!r},\nnot {bytes(expected)!r}")


def without_proc(build, scratch):
    if shutil.which("unshare") is None:
        return "unshare is not installed"
    # Root makes the namespace as it is; anyone else in a user namespace of their own.
    namespace = ["unshare", "--mount", "--propagation", "private"]
    if os.geteuid() != 0:
        namespace = ["unshare", "--map-root-user", "--mount"]
    probe = run(namespace + ["sh", "-c", "mount -t tmpfs none /proc && ! test -e /proc/self"])
    if probe.returncode != 0:
        return f"no mount namespace: {probe.stderr.decode(errors='replace').strip()}"

    greetecho = build / "run" / "greetecho"
    lines = b"Ahoj\r\n" + b"".join(b"radek %d\r\n" % number for number in range(100))
    (scratch / "lines.txt").write_bytes(lines)
    # Each row: a shell command line ($1 the program, $2 the file), and what it gives with /proc.
    rows = [
        # A file read by the program and then by cat, on one offset: the program takes one block.
        ('{ "$1"; cat; } < "$2"', GREET_PROMPT + GREET_ECHO + b"Ahoj\r\n" + lines[BLOCK:]),
        ('"$1" < "$2" >&-', None),
        ('"$1" <&- 2>&1', None),
    ]
    for command, expected in rows:
        arguments = [command, "sh", str(greetecho), str(scratch / "lines.txt")]
        with_proc = run(["sh", "-c"] + arguments)
        if expected is not None:
            check(with_proc.stdout == expected, f"{command}, with /proc: {with_proc.stdout!r}")
        without = run(namespace + ["sh", "-c", 'mount -t tmpfs none /proc && exec sh -c "$@"',
                                   "sh"] + arguments)
        for what in ("returncode", "stdout", "stderr"):
            check(getattr(without, what) == getattr(with_proc, what),
                  f"{command}: without /proc {what} {getattr(without, what)!r}, "
                  f"with /proc {getattr(with_proc, what)!r}")
    return None


def shortened_file(build, scratch):
    # A greeting of 256 KiB: the echo is four times what a pipe holds, so the program is still
    # writing it, having read its whole line, when the test cuts the file.
    greeting = b"G" * (256 * 1024)
    content = greeting + b"\r\n" + b"".join(b"radek %d\r\n" % number for number in range(20000))
    path = scratch / "greeting.txt"
    path.write_bytes(content)
    # Cut inside the program's reading, beyond one read-ahead block of the host.
    kept = 100000
    with open(path, "rb") as source:
        command = ["sh", "-c", '"$1"; cat', "sh", str(build / "run" / "greetecho")]
        process = subprocess.Popen(command, stdin=source, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, bufsize=0, start_new_session=True)
        try:
            # The echo's first bytes come once the program has read its line.
            start = b""
            while len(start) < len(GREET_PROMPT) + len(GREET_ECHO):
                piece = process.stdout.read(len(GREET_PROMPT) + len(GREET_ECHO) - len(start))
                check(piece, f"the dialogue ended after {start!r}")
                start += piece
            check(start == GREET_PROMPT + GREET_ECHO, f"the dialogue began {start!r}")
            os.truncate(path, kept)
            out, err = process.communicate(timeout=TIMEOUT_SECONDS)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            raise CaseFailed("the run still ran after the file was cut")
    check(process.returncode == 0, f"exit code {process.returncode}: {err!r}")
    check(err == b"", f"standard error: {err!r}")
    # The echo whole (the program had read it), then nothing: the offset that cat reads on from
    # is at the cut file's end, as the native program's reads have left it beyond that end.
    check(out == greeting + b"\r\n", f"after the echo's start: {len(out)} bytes, ending "
          f"{out[-40:]!r}")


def launcher_failure(build, scratch):
    launcher = build / "run" / "launch"
    not_a_module = scratch / "not-a-module"
    not_a_module.mkdir()
    (not_a_module / "greetecho.wasm").write_bytes(b"\0asm\x01\0\0\0 not a module")
    shutil.copy(build / "bin" / "greetecho.js", not_a_module)
    no_loader = scratch / "no-loader"
    no_loader.mkdir()
    shutil.copy(build / "bin" / "greetecho.wasm", no_loader)
    rows = [
        ("no module", [str(scratch / "missing" / "greetecho.wasm")], "ENOENT"),
        ("a file that is no module", [str(not_a_module / "greetecho.wasm")], "CompileError"),
        ("no loader", [str(no_loader / "greetecho.wasm")], "Cannot find module"),
        ("no module named", [], "usage: host.js"),
    ]
    for what, arguments, word in rows:
        result = run([str(launcher)] + arguments, input_bytes=b"Ahoj\r\n")
        check(result.returncode == LAUNCHER_FAILURE,
              f"{what}: exit code {result.returncode}: {result.stderr!r}")
        check(result.stdout == b"", f"{what}: standard output {result.stdout!r}")
        said = result.stderr.decode(errors="replace")
        check("host.js: " in said and word in said, f"{what}: standard error {said!r}")
        closed = run(["sh", "-c", '"$@" 2>&-', "sh", str(launcher)] + arguments)
        check(closed.returncode == LAUNCHER_FAILURE and closed.stdout == b"",
              f"{what}, standard error closed: exit code {closed.returncode}")


CASES = {
    "one_file": one_file,
    "without_proc": without_proc,
    "shortened_file": shortened_file,
    "launcher_failure": launcher_failure,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("case", choices=CASES)
    parser.add_argument("--build", type=Path, required=True)
    args = parser.parse_args()
    scratch = Path(tempfile.mkdtemp(prefix="node-host-test-"))
    try:
        skipped = CASES[args.case](args.build.resolve(), scratch)
    except CaseFailed as failure:
        print(f"{args.case}: {failure}")
        return 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if skipped:
        if os.environ.get("CONSOLE_TESTS_REQUIRE_ALL", "0") not in ("", "0"):
            print(f"{args.case}: {skipped}, and CONSOLE_TESTS_REQUIRE_ALL is set")
            return 1
        print(f"{args.case}: skipped: {skipped}")
        return SKIPPED
    print(f"{args.case}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())

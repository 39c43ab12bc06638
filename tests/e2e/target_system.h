// The system the programs under test are built for, and what follows for the tests. Linux
// programs run here as they are. Windows programs (.exe files) run under wine, through the
// wrapper command: their failure reports name the program file with its .exe, carry the codes
// of GetLastError as wine gives them, and some setups of the standard streams show wine's own
// behaviour rather than Windows'. tests/README.md lists where wine differs from Windows, with
// the tests that show it. WebAssembly programs (.wasm modules) run under Node.js through the
// build's launcher: their reports name the module with its .wasm, their codes are those of the
// Linux programs, and their addresses are code offsets in the module.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tests/e2e/program_runner.h"

namespace e2e {

#ifdef E2E_WINDOWS_PROGRAMS
inline constexpr bool kWindowsPrograms = true;
#else
inline constexpr bool kWindowsPrograms = false;
#endif
#ifdef E2E_WASM_PROGRAMS
inline constexpr bool kWasmPrograms = true;
#else
inline constexpr bool kWasmPrograms = false;
#endif

// The module name that a failure report of `program` gives: the program file's name.
std::string ModuleNameOf(std::string_view program);

// The file that loads a WebAssembly program, <name>.js beside its <name>.wasm, which goes with
// a copy of the program; nothing for other programs.
std::optional<std::string> LoaderOf(std::string_view program);

// The letter è (UTF-8 in a Linux file name) as a failure report writes it in the name of a
// program file: on Linux as the file system has it, on Windows in the OEM code page (437 in
// scripts/wine-run's locale).
inline constexpr std::string_view kLetterEGraveInReport = kWindowsPrograms ? "\x8A" : "\xC3\xA8";

// The ways the system fails a standard stream that the tests set up.
enum class StreamFault {
  InputClosed,      // no standard input
  OutputClosed,     // no standard output
  InputWriteOnly,   // standard input open for writing only
  InputDirectory,   // a directory as standard input
  DiskFull,         // standard output on /dev/full
  ReaderGone,       // standard output on a pipe whose reader has gone
  ConnectionReset,  // standard input on a socket reset by its peer
  TerminalHungUp,   // standard output on a pseudo-terminal that has been hung up
};

// The report's message line of such a failure, with its end mark.
std::string MessageLineOf(StreamFault fault);

// Why a run with `setup` cannot show here what the program does on its own system; nothing
// when it can. Under wine: a standard stream that is closed (wine's own descriptors take its
// place, and the program reads or writes those) or on a pseudo-terminal (wine writes cursor
// sequences of its own to it).
std::optional<std::string> WhyNotShownHere(const ProcessSetup& setup);

}  // namespace e2e

// Skips a test whose run cannot show here what the program does on its own system.
#define E2E_SKIP_WHERE_NOT_SHOWN(setup)                                         \
  if (const std::optional<std::string> e2eWhy_ = ::e2e::WhyNotShownHere(setup)) \
  GTEST_SKIP() << *e2eWhy_

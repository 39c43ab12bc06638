#include "tests/e2e/target_system.h"

namespace e2e {

std::string ModuleNameOf(std::string_view program) {
  return std::string(program) + (kWindowsPrograms ? ".exe" : kWasmPrograms ? ".wasm" : "");
}

std::optional<std::string> LoaderOf(std::string_view program) {
  constexpr std::string_view kModule = ".wasm";
  if (!kWasmPrograms || !program.ends_with(kModule)) return std::nullopt;
  return std::string(program.substr(0, program.size() - kModule.size())) + ".js";
}

namespace {

// The I/O error code that the report of such a failure carries.
std::int32_t CodeOf(StreamFault fault) {
  // Linux programs translate errno into the system codes (console/os/os_posix.cpp); the failures
  // of the opening are the library's own codes. Windows programs pass GetLastError's code on,
  // here as wine gives it.
  switch (fault) {
    case StreamFault::InputClosed:
      return 104;
    case StreamFault::OutputClosed:
      return 105;
    case StreamFault::InputWriteOnly:
      // EBADF; wine gives ERROR_INVALID_HANDLE for a descriptor opened for writing only
      // (Windows: ERROR_ACCESS_DENIED, 5, for a handle without read access).
      return 6;
    case StreamFault::InputDirectory:
      // EISDIR: access denied; wine: ERROR_INVALID_FUNCTION.
      return kWindowsPrograms ? 1 : 5;
    case StreamFault::DiskFull:
      // ENOSPC; ERROR_DISK_FULL.
      return 112;
    case StreamFault::ReaderGone:
      // EPIPE: the pipe is being closed; wine: ERROR_PIPE_NOT_CONNECTED (Windows: ERROR_NO_DATA,
      // 232, the same as the Linux programs give).
      return kWindowsPrograms ? 233 : 232;
    case StreamFault::ConnectionReset:
      // ECONNRESET has no code of its own: the general failure; wine: ERROR_PIPE_NOT_CONNECTED.
      return kWindowsPrograms ? 233 : 31;
    case StreamFault::TerminalHungUp:
      // EIO: the device's input/output error.
      return 1117;
  }
  return 0;
}

}  // namespace

std::string MessageLineOf(StreamFault fault) {
  // Of the codes above only 5 has a message of its own.
  const std::int32_t code = CodeOf(fault);
  return code == 5 ? "File access denied." : "I/O error " + std::to_string(code) + ".";
}

std::optional<std::string> WhyNotShownHere(const ProcessSetup& setup) {
  // Node.js, which runs the WebAssembly programs, writes no files of its own.
  if (setup.fileSizeLimit && ProgramsRunWrapped() && !kWasmPrograms) {
    return "under a wrapper (valgrind, an emulator), whose own files a file-size limit breaks";
  }
  if (!kWindowsPrograms) return std::nullopt;
  using InKind = InputSetup::Kind;
  using OutKind = OutputSetup::Kind;
  if (setup.input.kind == InKind::Terminal || setup.output.kind == OutKind::Terminal ||
      setup.error.kind == OutKind::Terminal) {
    return "under wine, which writes cursor sequences of its own to a terminal";
  }
  if (setup.input.kind == InKind::Closed || setup.output.kind == OutKind::Closed ||
      setup.error.kind == OutKind::Closed) {
    return "under wine, whose own descriptors take the place of a closed standard stream";
  }
  return std::nullopt;
}

}  // namespace e2e

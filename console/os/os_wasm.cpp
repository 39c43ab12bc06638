// The operating-system layer under WebAssembly. The program runs in a host, a terminal on a web
// page or Node.js, which hands it the three standard streams through the calls of os_wasm.js:
// whether a stream is open, whether it is a console, one read, one write, and the end of the
// process. A read waits until its bytes are there: under Node.js as a read of a descriptor does,
// on a page in the Worker that runs the program, which waits on a buffer shared with the page
// until the page has a line for it.
//
// A code address is the offset in the module's file of the call that the engine's stack trace
// names; every code address lies in the one module, the program's .wasm file, and its base is
// the start of the module's code section, so that the printed address is the code offset that
// the line tables (llvm-symbolizer, llvm-dwarfdump --lookup) take.
#include <cstddef>
#include <cstdint>

#include "console/os/errno_codes.h"
#include "console/os/os_layer.h"

// The host's calls (os_wasm.js). A failed read or write gives the C library's errno value.
extern "C" {
void console_host_prepare();
int console_host_handle_valid(int handle);
int console_host_file_type(int handle);
int console_host_read(int handle, std::uint8_t* buffer, std::size_t size, int* error);
int console_host_write(int handle, const std::uint8_t* data, std::size_t size, int* error);
// Does not come back: the host ends the process, or the program's stack is thrown away.
[[noreturn]] void console_host_exit(int code);
std::uint32_t console_host_code_base();
void console_host_module_name(char* name, std::size_t size);
}

namespace console {

namespace {

// The host's answer to console_host_file_type.
enum HostFileType : int { kHostUnknown = 0, kHostCharacter = 1, kHostOther = 2 };

// A code address that the engine gives for a frame of JavaScript, not of the module, has this
// bit set.
constexpr std::uintptr_t kScriptFrameBit = 0x80000000u;

void PrepareProcess() { console_host_prepare(); }

bool HandleValid(StandardHandle handle) { return console_host_handle_valid(handle) != 0; }

DeviceType FileType(StandardHandle handle) {
  switch (console_host_file_type(handle)) {
    case kHostCharacter:
      return DeviceType::Character;
    case kHostOther:
      return DeviceType::Other;
    default:
      return DeviceType::Unknown;
  }
}

ReadResult Read(StandardHandle handle, std::uint8_t* buffer, std::size_t size) {
  int error = 0;
  const int got = console_host_read(handle, buffer, size, &error);
  if (got < 0) return {0, SystemCodeForErrno(error)};
  return {static_cast<std::size_t>(got), 0};
}

WriteResult Write(StandardHandle handle, const std::uint8_t* data, std::size_t size) {
  int error = 0;
  const int put = console_host_write(handle, data, size, &error);
  if (put < 0) return {0, SystemCodeForErrno(error)};
  return {static_cast<std::size_t>(put), 0};
}

// The standard streams are the host's: nothing here closes them.
void CloseHandle(StandardHandle) {}

[[noreturn]] void ExitProcess(int exitCode) { console_host_exit(exitCode); }

// The module's file name, as the host knows it; asked once, into memory of its own, so that a
// report needs no memory when memory has run out.
const char* ProgramFileName() {
  static char name[4096];
  if (name[0] == '\0') console_host_module_name(name, sizeof name);
  return name;
}

CodeModule ModuleOf(const void* address) {
  const auto raw = reinterpret_cast<std::uintptr_t>(address);
  const std::uint32_t base = console_host_code_base();
  if (raw == 0 || (raw & kScriptFrameBit) != 0 || base == 0 || raw < base) return {};
  return {true, ProgramFileName(), base};
}

}  // namespace

extern const OsLayer kSystemOsLayer{PrepareProcess, HandleValid, FileType, Read,           Write,
                                    CloseHandle,    ExitProcess, ModuleOf, ProgramFileName};

}  // namespace console

// The narrow layer between the console dialogue and the operating system. Every system call of
// the streams, the frame and the failure report goes through the table of calls below, so that
// a test can put a fake underneath and produce what a real stream cannot (failed reads and
// writes, short writes, a standard stream that cannot be opened), and so that another system
// adds a file that fills the table and changes no caller.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console {

// The three standard streams, by the system's own names for them.
enum StandardHandle : int {
  kStdInputHandle = 0,
  kStdOutputHandle = 1,
  kStdErrorHandle = 2,
};

enum class DeviceType {
  Unknown,    // the type cannot be determined: the handle is unusable
  Character,  // a console, or another character device such as the null device
  Other,      // a regular file, a pipe, a socket
};

struct ReadResult {
  std::size_t count = 0;   // bytes delivered; 0 with error 0 is the end of the stream
  std::int32_t error = 0;  // the system error code of a failed read, 0 on success
};

struct WriteResult {
  std::size_t count = 0;   // bytes written, possibly fewer than asked
  std::int32_t error = 0;  // the system error code of a failed write, 0 on success
};

// The module (program file or shared library) that holds a code address.
struct CodeModule {
  bool found = false;
  const char* fileName = nullptr;  // the file name alone, without its folders
  std::uintptr_t base = 0;         // the address the module is loaded at
};

struct OsLayer {
  // Gets the process ready for the dialogue: writes to a stream that can no longer take them
  // (a pipe whose reader has gone, a file at its size limit) fail with a code instead of ending
  // the process.
  void (*prepareProcess)();
  // True when the standard handle is open.
  bool (*handleValid)(StandardHandle handle);
  DeviceType (*fileType)(StandardHandle handle);
  // One read of at most `size` bytes; waits until the stream delivers.
  ReadResult (*read)(StandardHandle handle, std::uint8_t* buffer, std::size_t size);
  // One write of at most `size` bytes.
  WriteResult (*write)(StandardHandle handle, const std::uint8_t* data, std::size_t size);
  void (*closeHandle)(StandardHandle handle);
  void (*exitProcess)(int exitCode);  // does not return
  // The module that holds `address`, if the system knows one.
  CodeModule (*moduleOf)(const void* address);
  // The file name alone of the running program.
  const char* (*programFileName)();
};

// The calls in use: the system's (from the platform's file) unless a test has installed others.
const OsLayer& Os();
// Installs `layer` and returns the one that was in use.
OsLayer InstallOsLayer(const OsLayer& layer);

// Writes all `size` bytes, going on after short counts; returns 0 or the code of the failure.
std::int32_t WriteAll(StandardHandle handle, const std::uint8_t* data, std::size_t size);

}  // namespace console

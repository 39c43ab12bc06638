// The narrow layer between the console dialogue and the operating system. Every system call
// the streams and the frame make goes through the table of calls below, so that a test can
// put a fake underneath and produce what a real pipe cannot: failed reads and writes, short
// writes, a standard stream that cannot be opened.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console {

// Descriptors of the three standard streams.
inline constexpr int kStdInputHandle = 0;
inline constexpr int kStdOutputHandle = 1;
inline constexpr int kStdErrorHandle = 2;

enum class DeviceType {
  Unknown,    // the type cannot be determined: the handle is unusable
  Character,  // a terminal, or another character device such as /dev/null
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

struct OsLayer {
  // True when the standard handle is open.
  bool (*handleValid)(int handle);
  DeviceType (*fileType)(int handle);
  // One read of at most `size` bytes; waits until the stream delivers.
  ReadResult (*read)(int handle, std::uint8_t* buffer, std::size_t size);
  // One write of at most `size` bytes.
  WriteResult (*write)(int handle, const std::uint8_t* data, std::size_t size);
  void (*closeHandle)(int handle);
  void (*exitProcess)(int exitCode);  // does not return
};

// The calls in use; the real system's unless a test has installed others.
const OsLayer& Os();
// Installs `layer` and returns the one that was in use.
OsLayer InstallOsLayer(const OsLayer& layer);
// The calls of the real system.
const OsLayer& SystemOsLayer();

// Writes all `size` bytes, going on after short counts; returns 0 or the code of the failure.
std::int32_t WriteAll(int handle, const std::uint8_t* data, std::size_t size);

// The system error code, in the number space of the I/O error codes, for an errno value.
std::int32_t SystemCodeForErrno(int error);

}  // namespace console

#include "console/os_layer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace console {

std::int32_t SystemCodeForErrno(int error) {
  // errno values must not reach the I/O error code as they are: they would collide with the
  // run-time library's own codes (EIO is 5, "File access denied"; EISCONN is 106, "Invalid
  // numeric input"). Each is translated to the system code of the same meaning.
  switch (error) {
    case ENOENT:
      return 2;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return 5;
    case EBADF:
      return 6;
    case ENOMEM:
      return 8;
    case EINVAL:
      return 87;
    case ENOSPC:
    case EDQUOT:
      return 112;
    case EFBIG:
      return 223;
    case EPIPE:
      return 232;
    case EIO:
      return 1117;
    default:
      return 31;
  }
}

namespace {

bool SystemHandleValid(int handle) { return fcntl(handle, F_GETFD) != -1 || errno != EBADF; }

DeviceType SystemFileType(int handle) {
  struct stat status {};
  if (fstat(handle, &status) != 0) return DeviceType::Unknown;
  return S_ISCHR(status.st_mode) ? DeviceType::Character : DeviceType::Other;
}

// A non-blocking descriptor has nothing ready yet: wait until it has, as a blocking one would.
void WaitUntilReady(int handle, short events) {
  pollfd entry{handle, events, 0};
  while (poll(&entry, 1, -1) < 0 && errno == EINTR) {
  }
}

ReadResult SystemRead(int handle, std::uint8_t* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(handle, buffer, size);
    if (got >= 0) return {static_cast<std::size_t>(got), 0};
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      WaitUntilReady(handle, POLLIN);
      continue;
    }
    return {0, SystemCodeForErrno(errno)};
  }
}

WriteResult SystemWrite(int handle, const std::uint8_t* data, std::size_t size) {
  for (;;) {
    const ssize_t put = ::write(handle, data, size);
    if (put >= 0) return {static_cast<std::size_t>(put), 0};
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      WaitUntilReady(handle, POLLOUT);
      continue;
    }
    return {0, SystemCodeForErrno(errno)};
  }
}

void SystemCloseHandle(int handle) { ::close(handle); }

[[noreturn]] void SystemExitProcess(int exitCode) { ::_exit(exitCode); }

constexpr OsLayer kSystemLayer{SystemHandleValid, SystemFileType,    SystemRead,
                               SystemWrite,       SystemCloseHandle, SystemExitProcess};

OsLayer gCurrent = kSystemLayer;

}  // namespace

const OsLayer& Os() { return gCurrent; }

OsLayer InstallOsLayer(const OsLayer& layer) {
  const OsLayer previous = gCurrent;
  gCurrent = layer;
  return previous;
}

const OsLayer& SystemOsLayer() { return kSystemLayer; }

std::int32_t WriteAll(int handle, const std::uint8_t* data, std::size_t size) {
  // A short count is not the end of a write: the rest goes out until everything has been
  // written or the system reports a failure, so that no byte is lost without a code.
  while (size > 0) {
    const WriteResult result = gCurrent.write(handle, data, size);
    if (result.error != 0) return result.error;
    if (result.count == 0) return SystemCodeForErrno(EIO);
    data += result.count;
    size -= result.count;
  }
  return 0;
}

}  // namespace console

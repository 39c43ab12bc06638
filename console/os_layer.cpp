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

// One read or write: retried after a signal, and waiting while a non-blocking descriptor is
// not ready, as a blocking one would. Returns the byte count, or -1 with errno set.
template <typename Transfer>
ssize_t TransferOnce(int handle, short readiness, Transfer transfer) {
  for (;;) {
    const ssize_t count = transfer();
    if (count >= 0) return count;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return count;
    WaitUntilReady(handle, readiness);
  }
}

ReadResult SystemRead(int handle, std::uint8_t* buffer, std::size_t size) {
  const ssize_t got = TransferOnce(handle, POLLIN, [&] { return ::read(handle, buffer, size); });
  if (got < 0) return {0, SystemCodeForErrno(errno)};
  return {static_cast<std::size_t>(got), 0};
}

WriteResult SystemWrite(int handle, const std::uint8_t* data, std::size_t size) {
  const ssize_t put = TransferOnce(handle, POLLOUT, [&] { return ::write(handle, data, size); });
  if (put < 0) return {0, SystemCodeForErrno(errno)};
  return {static_cast<std::size_t>(put), 0};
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

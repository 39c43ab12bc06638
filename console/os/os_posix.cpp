// The operating-system layer on a POSIX system (Linux): descriptors 0, 1 and 2 as the standard
// handles, errno translated into the system codes of the I/O failure, and the module of an
// address from the dynamic loader.
#include "console/os/os_posix.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "console/base/call_site.h"
#include "console/os/os_layer.h"

namespace console {

namespace {

void PrepareProcess() {
  // A write to a pipe whose reader has gone, or past the file-size limit, fails with EPIPE or
  // EFBIG instead of killing the process, so that it ends with a failure report.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

bool HandleValid(StandardHandle handle) { return fcntl(handle, F_GETFD) != -1 || errno != EBADF; }

DeviceType FileType(StandardHandle handle) {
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

CONSOLE_HOT ReadResult Read(StandardHandle handle, std::uint8_t* buffer, std::size_t size) {
  const ssize_t got = TransferOnce(handle, POLLIN, [&] { return ::read(handle, buffer, size); });
  if (got < 0) return {0, SystemCodeForErrno(errno)};
  return {static_cast<std::size_t>(got), 0};
}

WriteResult Write(StandardHandle handle, const std::uint8_t* data, std::size_t size) {
  const ssize_t put = TransferOnce(handle, POLLOUT, [&] { return ::write(handle, data, size); });
  if (put < 0) return {0, SystemCodeForErrno(errno)};
  return {static_cast<std::size_t>(put), 0};
}

void CloseHandle(StandardHandle handle) { ::close(handle); }

[[noreturn]] void ExitProcess(int exitCode) { ::_exit(exitCode); }

const char* ProgramFileName() {
  static char path[4096];
  if (path[0] == '\0') {
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0) {
      path[length] = '\0';
      RemoveDeletedMark(path);
    } else {
      std::strncpy(path, program_invocation_name, sizeof path - 1);
    }
  }
  return FileNameAlone(path);
}

CodeModule ModuleOf(const void* address) {
  Dl_info module{};
  if (address == nullptr || dladdr(address, &module) == 0 || module.dli_fbase == nullptr) {
    return {};
  }
  // The program itself is named by its file (so that neither a symbolic link it was started
  // through nor argv[0] changes the name); a shared library by the name the loader has for it.
  Dl_info self{};
  const bool inProgram = dladdr(reinterpret_cast<const void*>(&ModuleOf), &self) != 0 &&
                         self.dli_fbase == module.dli_fbase;
  const char* name = inProgram || module.dli_fname == nullptr ? ProgramFileName()
                                                              : FileNameAlone(module.dli_fname);
  return {true, name, reinterpret_cast<std::uintptr_t>(module.dli_fbase)};
}

}  // namespace

const char* FileNameAlone(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

void RemoveDeletedMark(char* path) {
  // The kernel marks the path of a program file that has been removed (as a package upgrade
  // does when it renames the new file over the old) with this suffix. A file that really has
  // such a name still exists, and keeps it.
  static constexpr char kDeletedMark[] = " (deleted)";
  constexpr std::size_t kMarkLength = sizeof kDeletedMark - 1;
  const std::size_t length = std::strlen(path);
  if (length <= kMarkLength || std::strcmp(path + length - kMarkLength, kDeletedMark) != 0) return;
  struct stat status {};
  if (lstat(path, &status) == 0) return;
  path[length - kMarkLength] = '\0';
}

extern const OsLayer kSystemOsLayer{PrepareProcess, HandleValid, FileType, Read,           Write,
                                    CloseHandle,    ExitProcess, ModuleOf, ProgramFileName};

}  // namespace console

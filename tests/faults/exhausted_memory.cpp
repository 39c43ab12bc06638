// Preloaded under a program (LD_PRELOAD), this makes its memory run out for good: the first
// request for more than EXHAUSTED_MEMORY_ABOVE bytes fails, and so does every request after it,
// however small. Each failed request is logged, with its size, as a line "failed SIZE" in the
// file EXHAUSTED_MEMORY_LOG, so that a test can see what was asked for once memory had run out.
// The log is written with plain system calls: nothing here allocates.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

std::size_t gLargestGranted = static_cast<std::size_t>(-1);
bool gExhausted = false;
int gLog = -1;

__attribute__((constructor)) void ReadSettings() {
  if (const char* above = std::getenv("EXHAUSTED_MEMORY_ABOVE")) {
    gLargestGranted = std::strtoull(above, nullptr, 10);
  }
  if (const char* log = std::getenv("EXHAUSTED_MEMORY_LOG")) {
    gLog = open(log, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
  }
}

void LogFailure(std::size_t size) {
  if (gLog < 0) return;
  char line[32] = "failed ";
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + size % 10);
    size /= 10;
  } while (size != 0);
  std::size_t length = 7;
  while (count > 0) line[length++] = digits[--count];
  line[length++] = '\n';
  const ssize_t ignored = write(gLog, line, length);
  (void)ignored;
}

// True when a request of `size` bytes is to fail.
bool Refused(std::size_t size) {
  if (size > gLargestGranted) gExhausted = true;
  if (!gExhausted) return false;
  LogFailure(size);
  errno = ENOMEM;
  return true;
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) { return Refused(size) ? nullptr : __libc_malloc(size); }

void* calloc(std::size_t count, std::size_t size) {
  std::size_t total = 0;
  if (__builtin_mul_overflow(count, size, &total)) total = static_cast<std::size_t>(-1);
  return Refused(total) ? nullptr : __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) {
  return Refused(size) ? nullptr : __libc_realloc(block, size);
}

void* memalign(std::size_t alignment, std::size_t size) {
  return Refused(size) ? nullptr : __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }

int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
  void* granted = memalign(alignment, size);
  if (granted == nullptr) return ENOMEM;
  *block = granted;
  return 0;
}

}  // extern "C"

// Starts a program with its memory limited: memory_launcher [--address-space=BYTES]
// [--preload=LIBRARY] PROGRAM [ARGUMENTS...]. The address-space limit (RLIMIT_AS) holds for the
// program after exec; a preloaded library (LD_PRELOAD) sits under its allocations. The program
// replaces the launcher, so its file name and exit code are its own.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

int main(int argc, char** argv) {
  int first = 1;
  for (; first < argc; ++first) {
    const std::string_view option = argv[first];
    if (option.starts_with("--address-space=")) {
      const rlim_t bytes =
          std::strtoull(argv[first] + std::strlen("--address-space="), nullptr, 10);
      const rlimit limit{bytes, bytes};
      if (setrlimit(RLIMIT_AS, &limit) != 0) {
        std::perror("memory_launcher: setrlimit");
        return 127;
      }
    } else if (option.starts_with("--preload=")) {
      setenv("LD_PRELOAD", argv[first] + std::strlen("--preload="), 1);
    } else {
      break;
    }
  }
  if (first == argc) {
    std::fprintf(stderr,
                 "usage: memory_launcher [--address-space=BYTES] [--preload=LIBRARY] "
                 "PROGRAM [ARGUMENTS...]\n");
    return 127;
  }
  execv(argv[first], argv + first);
  std::perror("memory_launcher: execv");
  return 127;
}

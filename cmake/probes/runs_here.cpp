// Started by the configuration of a cross build to learn whether this machine's processor runs
// the target's programs as they are. It is linked as the tests are (the C++ runtime as a shared
// library, which the programs link statically) and prints two lines: what it is built for, and
// the processor's brand string as CPUID gives it. An emulator registered with the kernel
// (binfmt_misc) would run it too, but shows its own processor there, not the host's.
#include <cpuid.h>

#include <cstdio>
#include <cstring>
#include <string>

int main() {
  const std::string bits = std::to_string(sizeof(void*) * 8);
#if defined(__i386__)
  std::printf("i386 %s\n", bits.c_str());
#else
  std::printf("other %s\n", bits.c_str());
#endif
  unsigned int words[12] = {};
  if (__get_cpuid_max(0x80000000u, nullptr) >= 0x80000004u) {
    for (unsigned int leaf = 0; leaf < 3; ++leaf) {
      __get_cpuid(0x80000002u + leaf, &words[leaf * 4], &words[leaf * 4 + 1], &words[leaf * 4 + 2],
                  &words[leaf * 4 + 3]);
    }
  }
  char brand[sizeof words + 1] = {};
  std::memcpy(brand, words, sizeof words);
  std::printf("%s\n", brand);
  return 0;
}

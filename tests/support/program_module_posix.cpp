// The running program from glibc's copy of the command line and the dynamic loader.
#include <dlfcn.h>

#include <cerrno>

#include "tests/support/program_module.h"

namespace console_test {

std::string TestProgramFileName() { return program_invocation_short_name; }

std::uintptr_t ModuleBaseHolding(const void* address) {
  Dl_info module{};
  if (dladdr(address, &module) == 0) return 0;
  return reinterpret_cast<std::uintptr_t>(module.dli_fbase);
}

const void* FunctionCode(const void* function) { return function; }

}  // namespace console_test

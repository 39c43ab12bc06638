// The running program from the loader's list of modules.
#include <windows.h>

#include <cstring>

#include "tests/support/program_module.h"

namespace console_test {

std::string TestProgramFileName() {
  char path[MAX_PATH + 1] = {};
  // The buffer is zeroed and one longer than the size passed, so a cut path still ends in a null.
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  const char* backslash = std::strrchr(path, '\\');
  return backslash != nullptr ? backslash + 1 : path;
}

std::uintptr_t ModuleBaseHolding(const void* address) {
  HMODULE module = nullptr;
  // The flags make the call take an address instead of a name and leave the reference count alone,
  // so nothing needs releasing.
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCSTR>(address), &module)) {
    return 0;
  }
  return reinterpret_cast<std::uintptr_t>(module);
}

const void* FunctionCode(const void* function) { return function; }

}  // namespace console_test

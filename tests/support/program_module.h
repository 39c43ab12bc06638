// The running test program as the system sees it, found without the console library's own
// operating-system layer, so that tests of what that layer reports have an independent answer.
#pragma once

#include <cstdint>
#include <string>

namespace console_test {

// The file name of the running program, without its folders.
std::string TestProgramFileName();

// The load address of the module (program or library) that holds `address`; 0 when none does.
std::uintptr_t ModuleBaseHolding(const void* address);

// The code address at which `function` starts: the function pointer itself, but in a
// WebAssembly module, where a function pointer is an index into the module's table, the offset
// of the function's body in the module's file, as the module's code addresses are given.
const void* FunctionCode(const void* function);

}  // namespace console_test

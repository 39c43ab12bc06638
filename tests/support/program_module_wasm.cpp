// The running test program as the WebAssembly engine sees it: its name as Node.js started it,
// and its code from the module's own bytes. The bytes are read at start-up into Module.wasmBinary,
// where the console library's layer finds the start of the code section too (as a host hands
// them over for a program).
#include <emscripten.h>

#include <string>

#include "tests/support/program_module.h"

namespace console_test {

namespace {

// The functions of JavaScript below are kept from clang-format, which would take them for C++.
// clang-format off

// The module's code section: where its contents start in the file, how long they are, and where
// each function's body starts (by the function's index, the imported functions first).
EM_JS(void, ReadOwnModule, (), {
  if (!Module.wasmBinary) Module.wasmBinary = require("fs").readFileSync(wasmBinaryFile);
  const bytes = new Uint8Array(Module.wasmBinary);
  let offset = 8;
  const leb = () => {
    let value = 0;
    for (let shift = 0;; shift += 7) {
      const byte = bytes[offset++];
      value += (byte & 0x7f) * Math.pow(2, shift);
      if (byte < 0x80) return value;
    }
  };
  const layout = {codeStart: 0, codeEnd: 0, bodies: []};
  let imported = 0;
  while (offset < bytes.length) {
    const id = bytes[offset++];
    const size = leb();
    const end = offset + size;
    if (id === 2) {  // imports: each function import takes a function index
      for (let count = leb(); count > 0; --count) {
        for (let name = 0; name < 2; ++name) {  // the module's name, then the import's
          const length = leb();
          offset += length;
        }
        const kind = bytes[offset++];
        if (kind === 0) {
          leb();
          layout.bodies[imported++] = 0;
        } else if (kind === 1) {
          offset++;
          if (leb() & 1) leb();
          leb();
        } else if (kind === 2) {
          if (leb() & 1) leb();
          leb();
        } else {
          offset += 2;
        }
      }
    } else if (id === 10) {
      layout.codeStart = offset;
      layout.codeEnd = end;
      for (let count = leb(), index = imported; count > 0; --count, ++index) {
        const bodySize = leb();
        layout.bodies[index] = offset;
        offset += bodySize;
      }
    }
    offset = end;
  }
  Module.testModuleLayout = layout;
});

EM_JS(int, CodeStart, (), { return Module.testModuleLayout.codeStart; });
EM_JS(int, CodeEnd, (), { return Module.testModuleLayout.codeEnd; });
// A function pointer is an index into the module's table; the engine names a function of the
// module by its index.
EM_JS(int, BodyOf, (int pointer), {
  const index = Number(wasmTable.get(pointer).name);
  return Module.testModuleLayout.bodies[index] || 0;
});
EM_JS(void, ProgramName, (char* out, int size), {
  stringToUTF8(thisProgram.split("/").pop(), out, size);
});
// clang-format on

[[maybe_unused]] const bool kModuleRead = (ReadOwnModule(), true);

}  // namespace

std::string TestProgramFileName() {
  char name[4096] = {};
  ProgramName(name, sizeof name);
  return name;
}

std::uintptr_t ModuleBaseHolding(const void* address) {
  const auto raw = reinterpret_cast<std::uintptr_t>(address);
  const auto start = static_cast<std::uintptr_t>(CodeStart());
  return raw >= start && raw < static_cast<std::uintptr_t>(CodeEnd()) ? start : 0;
}

const void* FunctionCode(const void* function) {
  const auto body = BodyOf(static_cast<int>(reinterpret_cast<std::uintptr_t>(function)));
  return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(body));
}

}  // namespace console_test

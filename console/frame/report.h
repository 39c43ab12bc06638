// The texts of a failure: the report's text, the run-time error line, and where a code address
// lies (the module's file name and the address printed for it).
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/base/sizes.h"

namespace console {

// Where an address lies: the file name of its module and the address printed for it, the
// offset from the module's load address.
struct CodeLocation {
  const char* moduleName;  // a file name without its folders
  std::uintptr_t printedAddress;
};
// Where no module holds the address: the program's own file name, and the address minus 0x1000
// (0 stays 0).
CodeLocation LocateAddress(const void* address);

// Report text: "Exception %s in module %s at %p.\r\n%s%s\r\n", the address as 8 uppercase
// hexadecimal digits, the end mark "." after a message that is not empty and does not end in
// one; cut to kReportTextLimit characters. Returns the length written into `out`.
std::size_t FormatReport(char (&out)[kReportTextLimit + 1], const char* className,
                         const char* moduleName, std::uintptr_t printedAddress,
                         const char* message);
// The 29 characters of "Runtime error nnn at hhhhhhhh".
void FormatRuntimeErrorLine(char (&out)[kRuntimeErrorLineLength], std::int32_t number,
                            std::uintptr_t printedAddress);

}  // namespace console

// The program frame: start-up, the top-level catcher, the failure report, the run-time error
// line and the end sequence.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/failures.h"
#include "console/limits.h"

namespace console {

// Floating-point set-up, closed streams, the EOutOfMemory object and the failure routing.
void StartProgram();
// The end sequence: the run-time error line if one is due, CloseStreams, then the process ends.
[[noreturn]] void EndProgram(std::int32_t exitCode);
// Writes the failure report to standard error and ends with exit code 1. An I/O failure that
// its own write-out of pending output finds is raised instead.
[[noreturn]] void ReportFailure(const Exception& failure);
// Ends with the run-time error line, for failures while the failure support is not in place.
[[noreturn]] void RuntimeErrorExit(std::int32_t number, const void* address);
// Raises the failure of a fault of the floating-point unit.
[[noreturn]] void FailureForFault(const FaultRecord& record);
// Raises the I/O failure for a code that CheckIo found pending.
[[noreturn]] void RaiseIoError(std::int32_t code, const void* address);

bool FailureSupportInPlace();
// The one EOutOfMemory object, made by StartProgram.
EOutOfMemory& OutOfMemoryFailure();

// Runs a main block inside the frame; does not return.
[[noreturn]] void RunProgram(void (*mainBlock)());

// Where an address lies: the file name of its module and the address printed for it.
struct CodeLocation {
  const char* moduleName;  // a file name without its directories
  std::uintptr_t printedAddress;
};
CodeLocation LocateAddress(const void* address);

// Report text: "Exception %s in module %s at %p.\r\n%s%s\r\n", cut to kReportTextLimit
// characters. Returns the length written into `out`.
std::size_t FormatReport(char (&out)[kReportTextLimit + 1], const char* className,
                         const char* moduleName, std::uintptr_t printedAddress,
                         const char* message);
// The 29 characters of "Runtime error nnn at hhhhhhhh".
void FormatRuntimeErrorLine(char (&out)[kRuntimeErrorLineLength], std::int32_t number,
                            std::uintptr_t printedAddress);

}  // namespace console

// The program frame: start-up, the I/O check that closes every statement, the top-level
// catcher, the failure report, the run-time error line and the end sequence.
#pragma once

#include <cstdint>

#include "console/base/call_site.h"
#include "console/frame/failures.h"
#include "console/streams/stream.h"

namespace console {

// Runs a main block inside the frame: StartProgram, the block, the normal end; every failure
// that leaves the block ends the program with its report. Does not return.
[[noreturn]] void RunProgram(void (*mainBlock)());

// Floating-point set-up, closed streams, the EOutOfMemory object and the failure routing.
void StartProgram();
// The end sequence: the run-time error line if one is due, CloseStreams, then the process ends.
[[noreturn]] void EndProgram(std::int32_t exitCode);
// Writes the failure report to standard error and ends with exit code 1. An I/O failure that
// its own write-out of pending output finds is raised instead.
[[noreturn]] void ReportFailure(const Exception& failure);
// Ends with the run-time error line, for failures while the failure support is not in place.
[[noreturn]] void RuntimeErrorExit(std::int32_t number, const void* address);
// (Memory that cannot be had reaches the frame through RaiseOutOfMemory of
// console/conversions/fault.h: EOutOfMemory at the address the allocation returns to, or before
// the failure support is in place the run-time error line.)

// For tests of the frame only: true from StartProgram to the end sequence, while failures are
// raised and reported rather than ending the program with the run-time error line.
namespace test_seam {
bool FailureSupportInPlace();
}  // namespace test_seam

namespace detail {
// Raises EInOutError when a code is pending, at the address its call returns to; returns when
// none is. Called only through CONSOLE_RAISE, by CheckIo when a code is pending.
void CheckIoHere();
}  // namespace detail

}  // namespace console

// Closes a statement: raises EInOutError when one of its operations left a code pending. The
// test is made where the statement stands, and only the raise is called.
#define CONSOLE_CHECK_IO()                             \
  do {                                                 \
    if (::console::PendingIoError != 0) [[unlikely]] { \
      CONSOLE_RAISE(::console::detail::CheckIoHere()); \
    }                                                  \
  } while (0)

// The program frame: start-up, the I/O check that closes every statement, the top-level
// catcher, the failure report, the run-time error line and the end sequence.
#pragma once

#include <cstdint>

#include "console/base/call_site.h"
#include "console/frame/failures.h"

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
// Raises the failure of a fault of the floating-point unit.
[[noreturn]] void FailureForFault(const FaultRecord& record);
// Raises the I/O failure for a code that CheckIo found pending.
[[noreturn]] void RaiseIoError(std::int32_t code, const void* address);
// (Memory that cannot be had reaches the frame through RaiseOutOfMemory of console/conversions/fault.h:
// EOutOfMemory at the address the allocation returns to, or before the failure support is in
// place the run-time error line.)

// Clears the floating-point unit and loads the precision (64-bit significand) and rounding
// (to nearest, ties to even) of the start-up control word. The exception masks stay set: a
// fault is found by the checked operations, never by a trap.
void LoadStartupFloatingPoint();

bool FailureSupportInPlace();
// The one EOutOfMemory object, made by StartProgram.
EOutOfMemory& OutOfMemoryFailure();

namespace detail {
void CheckIoHere();
}  // namespace detail

}  // namespace console

// Closes a statement: raises EInOutError when one of its operations left a code pending.
#define CheckIo() CONSOLE_CHECKED_CALL(::console::detail::CheckIoHere())

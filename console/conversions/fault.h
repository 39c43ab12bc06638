// How the failures found below the program frame leave the code that found them: a fault of the
// extended arithmetic, and memory that cannot be had. Each goes through one raiser, which the
// frame installs and which turns it into the failure of its kind; the arithmetic, the readers
// and the byte strings sit below the frame and know only these hooks.
#pragma once

#include <cstdint>

#include "console/base/call_site.h"

namespace console {

// Raises the failure for a fault code (see codes.h) at a code address; does not return.
using FaultRaiser = void (*)(std::uint32_t faultCode, const void* address);

void SetFaultRaiser(FaultRaiser raiser);

// Hands the fault to the installed raiser. Without one, or if it came back, the process aborts:
// a fault must never be passed over.
[[noreturn]] void RaiseFault(std::uint32_t faultCode, const void* address);

namespace detail {
// Raises the fault `fault` at the address its call returns to, through the installed raiser;
// returns for 0. Called only through CONSOLE_RAISE (CONSOLE_RAISE_FAULT_IF, the reader's overflow).
void RaiseFaultHere(std::uint32_t fault);
}  // namespace detail

// Raises the memory-exhausted failure for an allocation asked for at a code address; does not
// return.
using OutOfMemoryRaiser = void (*)(const void* address);

void SetOutOfMemoryRaiser(OutOfMemoryRaiser raiser);

// Hands the exhaustion to the installed raiser; without one, aborts.
[[noreturn]] void RaiseOutOfMemory(const void* address);

}  // namespace console

// Raises `fault` unless it is 0, at the address of the statement that stands here.
#define CONSOLE_RAISE_FAULT_IF(fault)                                  \
  do {                                                                 \
    const std::uint32_t consoleFault_ = (fault);                       \
    if (consoleFault_ != 0) [[unlikely]] {                             \
      CONSOLE_RAISE(::console::detail::RaiseFaultHere(consoleFault_)); \
    }                                                                  \
  } while (0)

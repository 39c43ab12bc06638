// How the failures found below the program frame leave the code that found them: a fault of the
// extended arithmetic, and memory that cannot be had. Each goes through one raiser, which the
// frame installs and which turns it into the failure of its kind; the arithmetic, the readers
// and the byte strings sit below the frame and know only these hooks.
#pragma once

#include <cstdint>

namespace console {

// Raises the failure for a fault code (see codes.h) at a code address; does not return.
using FaultRaiser = void (*)(std::uint32_t faultCode, const void* address);

void SetFaultRaiser(FaultRaiser raiser);

// Hands the fault to the installed raiser. Without one, or if it came back, the process aborts:
// a fault must never be passed over.
[[noreturn]] void RaiseFault(std::uint32_t faultCode, const void* address);

// Raises the memory-exhausted failure for an allocation asked for at a code address; does not
// return.
using OutOfMemoryRaiser = void (*)(const void* address);

void SetOutOfMemoryRaiser(OutOfMemoryRaiser raiser);

// Hands the exhaustion to the installed raiser; without one, aborts.
[[noreturn]] void RaiseOutOfMemory(const void* address);

}  // namespace console

// How a fault of the extended arithmetic leaves the code that found it: through one raiser,
// which the program frame installs at start-up and which turns the fault into the failure of
// its kind. The arithmetic and the readers sit below the frame and know only this hook.
#pragma once

#include <cstdint>

namespace console {

// Raises the failure for a fault code (see codes.h) at a code address; does not return.
using FaultRaiser = void (*)(std::uint32_t faultCode, const void* address);

void SetFaultRaiser(FaultRaiser raiser);

// Hands the fault to the installed raiser. Without one, or if it came back, the process aborts:
// a fault must never be passed over.
[[noreturn]] void RaiseFault(std::uint32_t faultCode, const void* address);

}  // namespace console

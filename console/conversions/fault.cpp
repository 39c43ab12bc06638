#include "console/conversions/fault.h"

#include <cstdlib>

#include "console/base/call_site.h"

namespace console {

namespace {

FaultRaiser gRaiser = nullptr;
OutOfMemoryRaiser gOutOfMemoryRaiser = nullptr;

}  // namespace

void SetFaultRaiser(FaultRaiser raiser) { gRaiser = raiser; }

void RaiseFault(std::uint32_t faultCode, const void* address) {
  if (gRaiser != nullptr) gRaiser(faultCode, address);
  std::abort();
}

namespace detail {

// The return address is taken on the way to a fault only: where it comes from the engine's
// stack trace (WebAssembly), taking it costs far more than the operation.
CONSOLE_OUT_OF_LINE void RaiseFaultHere(std::uint32_t fault) {
  if (NotKnownInAdvance(fault) == 0) return;
  RaiseFault(fault, CONSOLE_RETURN_ADDRESS());
}

}  // namespace detail

void SetOutOfMemoryRaiser(OutOfMemoryRaiser raiser) { gOutOfMemoryRaiser = raiser; }

void RaiseOutOfMemory(const void* address) {
  if (gOutOfMemoryRaiser != nullptr) gOutOfMemoryRaiser(address);
  std::abort();
}

}  // namespace console

#include "console/conversions/fault.h"

#include <cstdlib>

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

void SetOutOfMemoryRaiser(OutOfMemoryRaiser raiser) { gOutOfMemoryRaiser = raiser; }

void RaiseOutOfMemory(const void* address) {
  if (gOutOfMemoryRaiser != nullptr) gOutOfMemoryRaiser(address);
  std::abort();
}

}  // namespace console

/*
 * Passes arithmetic faults to one process-wide raiser, null until installed, and aborts if that
 * raiser returns.
 */
#include "console/fault.h"

#include <cstdlib>

namespace console {

namespace {

FaultRaiser gRaiser = nullptr;

}  // namespace

void SetFaultRaiser(FaultRaiser raiser) { gRaiser = raiser; }

void RaiseFault(std::uint32_t faultCode, const void* address) {
  if (gRaiser != nullptr) gRaiser(faultCode, address);
  std::abort();
}

}  // namespace console

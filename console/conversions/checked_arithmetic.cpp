#include "console/conversions/checked_arithmetic.h"

#include "console/base/call_site.h"
#include "console/base/codes.h"
#include "console/conversions/fault.h"

namespace console::detail {

namespace {

[[noreturn]] CONSOLE_OUT_OF_LINE void Fault(std::uint32_t code, const void* address) {
  RaiseFault(code, address);
}

}  // namespace

// The return address is taken on the way to a fault only: where it comes from the engine's
// stack trace (WebAssembly), taking it costs far more than the operation.
CONSOLE_OUT_OF_LINE void RaiseFaultHere(std::uint32_t fault) {
  if (fault == 0) return;
  Fault(fault, CONSOLE_RETURN_ADDRESS());
}

#if CONSOLE_SOFT_EXTENDED
double StoreInGeneral(Extended value) { return static_cast<double>(value); }
#endif

CONSOLE_OUT_OF_LINE Extended ProductChecked(Extended a, Extended b) {
  const Extended product = a * b;
  if (const std::uint32_t fault = FaultOf(product, a, b)) Fault(fault, CONSOLE_RETURN_ADDRESS());
  return product;
}

CONSOLE_OUT_OF_LINE Extended QuotientChecked(Extended a, Extended b) {
  if (b == 0 && IsFinite(a) && a != 0) Fault(kFaultFloatDivideByZero, CONSOLE_RETURN_ADDRESS());
  const Extended quotient = a / b;
  if (const std::uint32_t fault = FaultOf(quotient, a, b)) Fault(fault, CONSOLE_RETURN_ADDRESS());
  return quotient;
}

}  // namespace console::detail

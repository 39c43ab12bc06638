#include "console/conversions/checked_arithmetic.h"

#include "console/base/call_site.h"
#include "console/base/codes.h"
#include "console/conversions/fault.h"

namespace console::detail {

namespace {

[[noreturn]] CONSOLE_OUT_OF_LINE void Fault(std::uint32_t code, const void* address) {
  RaiseFault(code, address);
}

// The fault of an operation on a and b that gave `result`, or 0: a NaN from operands that are
// not NaN is an invalid operation (∞ − ∞, 0 × ∞, 0 ÷ 0, ∞ ÷ ∞), an infinity from finite operands
// an overflow. A finite result, the common case, has no fault and is told apart first.
inline std::uint32_t FaultOf(Extended result, Extended a, Extended b) {
  if (IsFinite(result)) return 0;
  if (IsNan(result) && !IsNan(a) && !IsNan(b)) return kFaultFloatInvalidOperation;
  if (IsFinite(a) && IsFinite(b)) return kFaultFloatOverflow;
  return 0;
}

// The store to double: the common case, a finite double, at once; any other in the general way,
// with its check, at `address`.
CONSOLE_OUT_OF_LINE double StoreDoubleCheckedInGeneral(Extended value, const void* address) {
  const auto stored = static_cast<double>(value);
  if (__builtin_isinf(stored) != 0 && IsFinite(value)) Fault(kFaultFloatOverflow, address);
  return stored;
}

// a + b of two doubles in the general way, with its check, at `address`.
CONSOLE_OUT_OF_LINE Extended SumOfDoublesChecked(double a, double b, const void* address) {
  const Extended sum = Extended(a) + Extended(b);
  if (const std::uint32_t fault = FaultOf(sum, Extended(a), Extended(b))) Fault(fault, address);
  return sum;
}

}  // namespace

// The return address is taken on the way to a fault only: where it comes from the engine's
// stack trace (WebAssembly), taking it costs far more than the operation.
CONSOLE_OUT_OF_LINE double StoreDoubleChecked(Extended value) {
  double stored;
  if (StoreIsFinite(value, stored)) [[likely]] {
    return stored;
  }
  return StoreDoubleCheckedInGeneral(value, CONSOLE_RETURN_ADDRESS());
}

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

CONSOLE_OUT_OF_LINE Extended SumChecked(Extended a, Extended b) {
  const Extended sum = a + b;
  if (const std::uint32_t fault = FaultOf(sum, a, b)) Fault(fault, CONSOLE_RETURN_ADDRESS());
  return sum;
}

CONSOLE_OUT_OF_LINE Extended SumChecked(double a, double b) {
  Extended sum;
  if (SumIsFinite(a, b, sum)) [[likely]] {
    return sum;
  }
  return SumOfDoublesChecked(a, b, CONSOLE_RETURN_ADDRESS());
}

}  // namespace console::detail

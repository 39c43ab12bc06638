#include "console/conversions/checked_arithmetic.h"

#include "console/base/codes.h"
#include "console/conversions/fault.h"

namespace console::detail {

namespace {

[[noreturn]] __attribute__((noinline)) void Fault(std::uint32_t code, const void* address) {
  RaiseFault(code, address);
}

// The fault of an operation on a and b that gave `result`, or 0: a NaN from operands that are
// not NaN is an invalid operation (∞ − ∞, 0 × ∞, 0 ÷ 0, ∞ ÷ ∞), an infinity from finite operands
// an overflow.
std::uint32_t FaultOf(Extended result, Extended a, Extended b) {
  if (IsNan(result) && !IsNan(a) && !IsNan(b)) return kFaultFloatInvalidOperation;
  if (!IsFinite(result) && IsFinite(a) && IsFinite(b)) return kFaultFloatOverflow;
  return 0;
}

}  // namespace

// The return address is taken on the way to a fault only: where it comes from the engine's
// stack trace (WebAssembly), taking it costs far more than the operation.
__attribute__((noinline)) double StoreDoubleChecked(Extended value) {
  const auto stored = static_cast<double>(value);
  if (__builtin_isinf(stored) != 0 && IsFinite(value)) {
    Fault(kFaultFloatOverflow, CONSOLE_RETURN_ADDRESS());
  }
  return stored;
}

__attribute__((noinline)) Extended ProductChecked(Extended a, Extended b) {
  const Extended product = a * b;
  if (const std::uint32_t fault = FaultOf(product, a, b)) Fault(fault, CONSOLE_RETURN_ADDRESS());
  return product;
}

__attribute__((noinline)) Extended QuotientChecked(Extended a, Extended b) {
  if (b == 0 && IsFinite(a) && a != 0) Fault(kFaultFloatDivideByZero, CONSOLE_RETURN_ADDRESS());
  const Extended quotient = a / b;
  if (const std::uint32_t fault = FaultOf(quotient, a, b)) Fault(fault, CONSOLE_RETURN_ADDRESS());
  return quotient;
}

__attribute__((noinline)) Extended SumChecked(Extended a, Extended b) {
  const Extended sum = a + b;
  if (const std::uint32_t fault = FaultOf(sum, a, b)) Fault(fault, CONSOLE_RETURN_ADDRESS());
  return sum;
}

}  // namespace console::detail

/*
 * Sets up the x87 unit and does extended arithmetic whose faults are found by looking at results,
 * since the exceptions stay masked. Each checked operation computes first, then compares the class
 * of the result with that of its operands; only division tests an operand beforehand.
 */
#include "console/extended.h"

#include <cmath>
#include <cstdint>

#include "console/failures.h"
#include "console/frame.h"
#include "console/limits.h"

namespace console {

void LoadStartupFloatingPoint() {
  // Precision and rounding control from the start-up word; all six exception masks set.
  constexpr std::uint16_t kExceptionMasks = 0x003F;
  const std::uint16_t controlWord = static_cast<std::uint16_t>(kStartupControlWord | kExceptionMasks);
  // fninit resets the control word, so fldcw must follow it; it also empties the register stack.
  __asm__ volatile("fninit\n\tfldcw %0" : : "m"(controlWord));
}

namespace detail {

namespace {

[[noreturn]] __attribute__((noinline)) void Fault(std::uint32_t code, const void* address) {
  FailureForFault(FaultRecord{code, address});
}

bool IsNan(Extended x) { return std::isnan(x); }
bool IsFinite(Extended x) { return std::isfinite(x); }

}  // namespace

__attribute__((noinline)) double StoreDoubleChecked(Extended value) {
  const double stored = static_cast<double>(value);
  // An infinity or NaN passed in is stored without a fault; 1e400 becomes infinite and raises.
  if (std::isinf(stored) && IsFinite(value)) Fault(kFaultFloatOverflow, CONSOLE_RETURN_ADDRESS());
  return stored;
}

__attribute__((noinline)) Extended ProductChecked(Extended a, Extended b) {
  const Extended product = a * b;
  // 0 × ∞ faults here, while a NaN operand passes through.
  if (IsNan(product) && !IsNan(a) && !IsNan(b)) Fault(kFaultFloatInvalidOperation, CONSOLE_RETURN_ADDRESS());
  if (!IsFinite(product) && IsFinite(a) && IsFinite(b)) Fault(kFaultFloatOverflow, CONSOLE_RETURN_ADDRESS());
  return product;
}

__attribute__((noinline)) Extended QuotientChecked(Extended a, Extended b) {
  // Must precede the overflow test, which 1 ÷ 0 would also meet; 0 ÷ 0 falls to the NaN test, and
  // ∞ ÷ 0 returns infinity.
  if (b == 0 && IsFinite(a) && a != 0) Fault(kFaultFloatDivideByZero, CONSOLE_RETURN_ADDRESS());
  const Extended quotient = a / b;
  if (IsNan(quotient) && !IsNan(a) && !IsNan(b)) Fault(kFaultFloatInvalidOperation, CONSOLE_RETURN_ADDRESS());
  if (!IsFinite(quotient) && IsFinite(a) && IsFinite(b)) Fault(kFaultFloatOverflow, CONSOLE_RETURN_ADDRESS());
  return quotient;
}

__attribute__((noinline)) Extended SumChecked(Extended a, Extended b) {
  const Extended sum = a + b;
  // Catches ∞ + (−∞).
  if (IsNan(sum) && !IsNan(a) && !IsNan(b)) Fault(kFaultFloatInvalidOperation, CONSOLE_RETURN_ADDRESS());
  if (!IsFinite(sum) && IsFinite(a) && IsFinite(b)) Fault(kFaultFloatOverflow, CONSOLE_RETURN_ADDRESS());
  return sum;
}

}  // namespace detail

}  // namespace console

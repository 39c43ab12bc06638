// The checked operations of the extended arithmetic: each raises EOverflow, EInvalidOp or
// EZeroDivide (through the fault raiser) exactly where a result cannot be delivered, at the
// address of the statement that stands there. Underflow, denormal operands and inexact results
// never raise.
#pragma once

#include <cstdint>

#include "console/base/call_site.h"
#include "console/base/codes.h"
#include "console/conversions/extended.h"
#include "console/conversions/fault.h"

namespace console::detail {

// The fault of an operation on a and b that gave `result`, or 0: a NaN from operands that are
// not NaN is an invalid operation (∞ − ∞, 0 × ∞, 0 ÷ 0, ∞ ÷ ∞), an infinity from finite operands
// an overflow. A finite result, the common case, has no fault and is told apart first.
inline std::uint32_t FaultOf(Extended result, Extended a, Extended b) {
  if (IsFinite(result)) return 0;
  if (IsNan(result) && !IsNan(a) && !IsNan(b)) return kFaultFloatInvalidOperation;
  if (IsFinite(a) && IsFinite(b)) return kFaultFloatOverflow;
  return 0;
}

// The fault of a quotient a ÷ b that gave `quotient`: a division of a finite nonzero a by zero,
// or FaultOf's.
inline std::uint32_t QuotientFault(Extended quotient, Extended a, Extended b) {
  if (IsFinite(quotient)) return 0;
  if (b == 0 && IsFinite(a) && a != 0) return kFaultFloatDivideByZero;
  return FaultOf(quotient, a, b);
}

// The fault of a store to double that gave `stored`: an overflow where a finite value gave an
// infinity.
inline std::uint32_t StoreFault(Extended value, double stored) {
  return __builtin_isinf(stored) != 0 && IsFinite(value) ? kFaultFloatOverflow : 0;
}

// The sum in full, without its check: that of the loaded values, which the software type forms
// without loading them where it can (SumIsFinite).
inline Extended SumInGeneral(double a, double b) { return Extended(a) + Extended(b); }
inline Extended SumInGeneral(Extended a, Extended b) { return a + b; }

// The common cases of the store and of the sum, made where the statement stands: a store that
// gives a finite double, into `stored` (StoreIsFinite, the type's own); a finite sum, into
// `sum` (SumIsFinite, the type's own for two doubles). False for any other, which is then formed
// in full and checked.
CONSOLE_ALWAYS_INLINE bool SumIsFinite(Extended a, Extended b, Extended& sum) {
  sum = a + b;
  return IsFinite(sum);
}
}  // namespace console::detail

// Rounds an extended value to double as a store into a double variable does; a finite value
// beyond the double range raises EOverflow. Only a value that does not give a finite double
// at once is stored in full and checked.
#define CONSOLE_STORE_DOUBLE(value)                                                         \
  __extension__({                                                                           \
    const ::console::Extended consoleValue_ = (value);                                      \
    double consoleStored_;                                                                  \
    if (!::console::detail::StoreIsFinite(consoleValue_, consoleStored_)) [[unlikely]] {    \
      consoleStored_ = ::console::detail::StoreInGeneral(consoleValue_);                    \
      CONSOLE_RAISE_FAULT_IF(::console::detail::StoreFault(consoleValue_, consoleStored_)); \
    }                                                                                       \
    consoleStored_;                                                                         \
  })
// a × b, a ÷ b and a + b rounded to extended, raising on overflow, invalid operation and
// division by zero: `fault` names the fault of a result from its operands.
#define CONSOLE_CHECKED_EXTENDED_OPERATION(a, operator_, b, fault)                          \
  __extension__({                                                                           \
    const ::console::Extended consoleA_ = (a);                                              \
    const ::console::Extended consoleB_ = (b);                                              \
    const ::console::Extended consoleResult_ = consoleA_ operator_ consoleB_;               \
    CONSOLE_RAISE_FAULT_IF(::console::detail::fault(consoleResult_, consoleA_, consoleB_)); \
    consoleResult_;                                                                         \
  })
#define CONSOLE_EXTENDED_PRODUCT(a, b) CONSOLE_CHECKED_EXTENDED_OPERATION(a, *, b, FaultOf)
#define CONSOLE_EXTENDED_QUOTIENT(a, b) CONSOLE_CHECKED_EXTENDED_OPERATION(a, /, b, QuotientFault)
// Only a sum that is not finite at once is formed in full and checked.
#define CONSOLE_EXTENDED_SUM(a, b)                                                         \
  __extension__({                                                                          \
    const auto consoleA_ = (a);                                                            \
    const auto consoleB_ = (b);                                                            \
    ::console::Extended consoleSum_;                                                       \
    if (!::console::detail::SumIsFinite(consoleA_, consoleB_, consoleSum_)) [[unlikely]] { \
      consoleSum_ = ::console::detail::SumInGeneral(consoleA_, consoleB_);                 \
      CONSOLE_RAISE_FAULT_IF(::console::detail::FaultOf(                                   \
          consoleSum_, ::console::Extended(consoleA_), ::console::Extended(consoleB_)));   \
    }                                                                                      \
    consoleSum_;                                                                           \
  })

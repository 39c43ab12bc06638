// The checked operations of the extended arithmetic: each raises EOverflow, EInvalidOp or
// EZeroDivide (through the fault raiser) exactly where a result cannot be delivered, at the
// address its call returns to. Underflow, denormal operands and inexact results never raise.
#pragma once

#include "console/base/call_site.h"
#include "console/conversions/extended.h"

namespace console::detail {
double StoreDoubleChecked(Extended value);
Extended ProductChecked(Extended a, Extended b);
Extended QuotientChecked(Extended a, Extended b);
Extended SumChecked(Extended a, Extended b);
// The sum of two doubles, loaded into the extended format: the same as the sum of the loaded
// values, which the software type forms without loading them.
Extended SumChecked(double a, double b);
}  // namespace console::detail

namespace console::detail {
// The common cases of the store and of the sum, made where the statement stands: a store that
// gives a finite double, into `stored`; a finite sum, into `sum`. False for any other (the
// software type's store: for any value outside the double's normal range), which the checked
// call forms again and checks.
#if !CONSOLE_SOFT_EXTENDED
CONSOLE_ALWAYS_INLINE bool StoreIsFinite(Extended value, double& stored) {
  stored = static_cast<double>(value);
  return __builtin_isinf(stored) == 0;
}
// The extended sum of two doubles is finite when their sum in double is: only an infinity or a
// NaN among them makes it otherwise, and that makes the double sum so too. (The double sum may
// also overflow where the extended one does not: such a sum goes the checked way.) The double
// sum is tested, apart from the x87's, without loading the extended format's largest value.
CONSOLE_ALWAYS_INLINE bool SumIsFinite(double a, double b, Extended& sum) {
  sum = Extended(a) + Extended(b);
  return __builtin_isfinite(a + b) != 0;
}
#else
CONSOLE_ALWAYS_INLINE bool StoreIsFinite(Extended value, double& stored) {
  return ToFiniteDouble(value, stored);
}
CONSOLE_ALWAYS_INLINE bool SumIsFinite(double a, double b, Extended& sum) {
  return SumOfDoubles(a, b, sum);
}
#endif
CONSOLE_ALWAYS_INLINE bool SumIsFinite(Extended a, Extended b, Extended& sum) {
  sum = a + b;
  return IsFinite(sum);
}
}  // namespace console::detail

// Rounds an extended value to double as a store into a double variable does; a finite value
// beyond the double range raises EOverflow. Only a value that does not give a finite double
// calls the check.
#define CONSOLE_STORE_DOUBLE(value)                                                      \
  __extension__({                                                                        \
    const ::console::Extended consoleValue_ = (value);                                   \
    double consoleStored_;                                                               \
    if (!::console::detail::StoreIsFinite(consoleValue_, consoleStored_)) [[unlikely]] { \
      consoleStored_ =                                                                   \
          CONSOLE_CHECKED_VALUE(::console::detail::StoreDoubleChecked(consoleValue_));   \
    }                                                                                    \
    consoleStored_;                                                                      \
  })
// a × b, a ÷ b and a + b rounded to extended, raising on overflow, invalid operation and
// division by zero.
#define CONSOLE_EXTENDED_PRODUCT(a, b) \
  CONSOLE_CHECKED_VALUE(::console::detail::ProductChecked((a), (b)))
#define CONSOLE_EXTENDED_QUOTIENT(a, b) \
  CONSOLE_CHECKED_VALUE(::console::detail::QuotientChecked((a), (b)))
// Only a sum that is not finite calls the check.
#define CONSOLE_EXTENDED_SUM(a, b)                                                              \
  __extension__({                                                                               \
    const auto consoleA_ = (a);                                                                 \
    const auto consoleB_ = (b);                                                                 \
    ::console::Extended consoleSum_;                                                            \
    if (!::console::detail::SumIsFinite(consoleA_, consoleB_, consoleSum_)) [[unlikely]] {      \
      consoleSum_ = CONSOLE_CHECKED_VALUE(::console::detail::SumChecked(consoleA_, consoleB_)); \
    }                                                                                           \
    consoleSum_;                                                                                \
  })

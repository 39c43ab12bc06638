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

// Rounds an extended value to double as a store into a double variable does; a finite value
// beyond the double range raises EOverflow.
#define CONSOLE_STORE_DOUBLE(value) \
  CONSOLE_CHECKED_VALUE(::console::detail::StoreDoubleChecked(value))
// a × b, a ÷ b and a + b rounded to extended, raising on overflow, invalid operation and
// division by zero.
#define CONSOLE_EXTENDED_PRODUCT(a, b) \
  CONSOLE_CHECKED_VALUE(::console::detail::ProductChecked((a), (b)))
#define CONSOLE_EXTENDED_QUOTIENT(a, b) \
  CONSOLE_CHECKED_VALUE(::console::detail::QuotientChecked((a), (b)))
#define CONSOLE_EXTENDED_SUM(a, b) CONSOLE_CHECKED_VALUE(::console::detail::SumChecked((a), (b)))

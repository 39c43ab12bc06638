// Arithmetic in the x87 extended format (64-bit significand), and the checked operations that
// raise EOverflow, EInvalidOp or EZeroDivide exactly where a result cannot be delivered.
// Underflow, denormal operands and inexact results never raise.
#pragma once

#include <cfloat>

#include "console/call_site.h"

static_assert(LDBL_MANT_DIG == 64, "long double must be the x87 80-bit extended format");

namespace console {

using Extended = long double;

// Clears the floating-point unit and loads the precision (64-bit significand) and rounding
// (to nearest, ties to even) of the start-up control word. The exception masks stay set: a
// fault is found by the checked operations below, never by a trap.
void LoadStartupFloatingPoint();

namespace detail {
double StoreDoubleChecked(Extended value);
Extended ProductChecked(Extended a, Extended b);
Extended QuotientChecked(Extended a, Extended b);
Extended SumChecked(Extended a, Extended b);
}  // namespace detail

}  // namespace console

// Rounds an extended value to double as a store into a double variable does; a finite value
// beyond the double range raises EOverflow.
#define StoreDouble(value) CONSOLE_CHECKED_VALUE(::console::detail::StoreDoubleChecked(value))
// a × b, a ÷ b and a + b rounded to extended, raising on overflow, invalid operation and
// division by zero.
#define ExtendedProduct(a, b) CONSOLE_CHECKED_VALUE(::console::detail::ProductChecked((a), (b)))
#define ExtendedQuotient(a, b) CONSOLE_CHECKED_VALUE(::console::detail::QuotientChecked((a), (b)))
#define ExtendedSum(a, b) CONSOLE_CHECKED_VALUE(::console::detail::SumChecked((a), (b)))

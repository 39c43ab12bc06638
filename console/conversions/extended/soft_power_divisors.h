// Division of two words by one for the software extended type: that of wide_arithmetic.h, and
// for the divisors the conversions meet most, the exact powers of ten, a division by a
// precomputed reciprocal.
#pragma once

#include <bit>
#include <cstdint>

#include "console/conversions/extended/format.h"
#include "console/conversions/extended/soft_extended.h"
#include "console/conversions/extended/wide_arithmetic.h"

namespace console::soft_extended_detail {

using wide_arithmetic::WordQuotient;

// The quotient and remainder of high × 2^64 divided by d, a significand (its integer bit set),
// for high < d, so that the quotient fits a word. (The x86-64 instruction that divides 128 bits by
// 64, written in by hand, took some 33 instructions fewer a division than the compiler's call into
// libgcc, under callgrind; but no number's conversion divides by other than a power of ten, which
// the reciprocals below divide by, and meancalc's count per number was the same without it: it
// went, and every target divides alike.)
constexpr WordQuotient DivideWide(std::uint64_t high, std::uint64_t d) {
  return wide_arithmetic::DivideTwoWords({high, 0}, d);
}

// The divisors that the conversions meet most are powers of ten: the exactly held ones, 10^0 to
// 10^27 (5^27 < 2^63), have each a binary exponent of its own, below 90. 10^k = 5^k × 2^k, so
// its significand is 5^k moved up to the integer bit, and its exponent the place of 5^k's
// leading bit plus k. With the significand d goes the reciprocal floor((2^128 − 1) / d) − 2^64,
// with which a division of two words by d takes two products and a correction (Möller and
// Granlund, "Improved division by invariant integers"). The reciprocal is the quotient of
// (2^128 − 1) − 2^64 × d = (2^64 − 1 − d) × 2^64 + 2^64 − 1 by d, whose high word ~d lies
// below d.
struct PowerDivisor {
  std::uint64_t significand = 0;
  std::uint64_t reciprocal = 0;
};

inline constexpr int kExactPowersOfTen = 28;
inline constexpr int kPowerDivisorExponents = 90;  // 10^27 < 2^90

// The exact powers by k, with their exponents; and by exponent, for a division to find whether
// its divisor is one of them: a slot without a power holds significand 0, which no normal
// divisor has.
struct PowerDivisors {
  PowerDivisor byK[kExactPowersOfTen];
  int exponentOfK[kExactPowersOfTen];
  PowerDivisor byExponent[kPowerDivisorExponents];
};

constexpr PowerDivisors MakePowerDivisors() {
  PowerDivisors table{};
  std::uint64_t fivePower = 1;
  for (int k = 0; k < kExactPowersOfTen; ++k) {
    const int shift = std::countl_zero(fivePower);
    const std::uint64_t d = fivePower << shift;
    const int exponent = 63 - shift + k;
    table.byK[k] = {d, wide_arithmetic::DivideTwoWords({~d, ~std::uint64_t{0}}, d).quotient};
    table.exponentOfK[k] = exponent;
    table.byExponent[exponent] = table.byK[k];
    fivePower *= 5;
  }
  return table;
}

inline constexpr PowerDivisors kPowerDivisors = MakePowerDivisors();

// The quotient and remainder of high × 2^64 divided by d, for high < d, with d's reciprocal.
constexpr WordQuotient DivideByReciprocal(std::uint64_t high, std::uint64_t d,
                                          std::uint64_t reciprocal) {
  // The estimate (reciprocal × high + (high + 1) × 2^64) / 2^64 is the quotient or one above
  // it, exceptionally one below; the remainder it leaves tells which. (high + 1) × 2^64 has no
  // low word, so it is added to the product's high word alone: as one 128-bit sum, GCC built
  // the zero low word in memory and added both words, 2 instructions more a division (bench/run's
  // count, meancalc over numbers with a fraction).
  const wide_arithmetic::TwoWords product = wide_arithmetic::FullProduct(reciprocal, high);
  const std::uint64_t estimateLow = product.low;
  std::uint64_t quotient = product.high + high + 1;
  std::uint64_t remainder = 0 - quotient * d;
  if (remainder > estimateLow) {
    --quotient;
    remainder += d;
  }
  if (remainder >= d) {
    ++quotient;
    remainder -= d;
  }
  return {quotient, remainder};
}

// The quotient and remainder of high × 2^64 divided by d, for high < d, when d with the
// exponent field `field` is a power of ten of the table; false for any other divisor.
inline bool DivideByPowerOfTen(std::uint64_t high, int field, std::uint64_t d,
                               WordQuotient& result) {
  const auto exponent = static_cast<unsigned>(field - kExtendedExponentBias);
  if (exponent >= kPowerDivisorExponents || kPowerDivisors.byExponent[exponent].significand != d) {
    return false;
  }
  result = DivideByReciprocal(high, d, kPowerDivisors.byExponent[exponent].reciprocal);
  return true;
}

}  // namespace console::soft_extended_detail

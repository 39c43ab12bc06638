// The software extended type's fused operations: where the operands are known to be of a kind,
// the general operation's tests of them are left out.
#pragma once

#include <bit>
#include <cfloat>
#include <cstdint>

#include "console/conversions/extended/format.h"
#include "console/conversions/extended/soft_arithmetic.h"
#include "console/conversions/extended/soft_extended.h"
#include "console/conversions/extended/soft_power_divisors.h"

namespace console {

// Each gives what the x87 gives for the same operands loaded and combined.

// ±m × 10^k and ±m ÷ 10^k, for 0 < m < 2^64 and 0 <= k < kExactPowersOfTen, where both the
// integer and the power are exact: the exact product or quotient rounded once. Neither leaves
// the normal range.
[[gnu::always_inline]] inline SoftExtended IntegerTimesPowerOfTen(std::uint64_t m, bool negative,
                                                                  int k) {
  using namespace soft_extended_detail;
  const int shift = std::countl_zero(m);
  const SignificandProduct product =
      ProductOfSignificands(m << shift, kPowerDivisors.byK[k].significand);
  return RoundNormal(
      negative, kExtendedExponentBias + 63 - shift + kPowerDivisors.exponentOfK[k] + product.top,
      product.significand, product.rest);
}

[[gnu::always_inline]] inline SoftExtended IntegerOverPowerOfTen(std::uint64_t m, bool negative,
                                                                 int k) {
  using namespace soft_extended_detail;
  const int shift = std::countl_zero(m);
  const PowerDivisor& power = kPowerDivisors.byK[k];
  const RoundedQuotient q =
      QuotientOfSignificands(m << shift, power.significand, [&](std::uint64_t remainder) {
        return DivideByReciprocal(remainder, power.significand, power.reciprocal);
      });
  return RoundedUp(negative,
                   kExtendedExponentBias + 63 - shift - kPowerDivisors.exponentOfK[k] - q.halved,
                   q.significand, q.up);
}

// a + b of two doubles, as the x87 adds them once loaded, into `sum`, from the double sum s and
// its error: false, and `sum` left as it is, when s is zero, below 2^-960, infinite or NaN,
// whose sum is the general sum's to form. Fast2Sum, with the larger magnitude first, gives the
// error err exactly, s + err = a + b (Dekker: under rounding to nearest, with doubles evaluated
// as doubles, and no overflow, as s is finite). |err| is at most half of s's last place, so the
// extended result is s's 53 bits with 11 zero bits below, plus err in units of the 64th bit,
// e with |e| <= 2^10, rounded to a whole number (ties to even, and the 11 bits are even): err
// times a power of two, exact but where e is far too small to count, and rounded by adding and
// taking away 1.5 × 2^52, whose last place is 1. Only when s is a power of two and e is
// negative does the result fall into the binade below, whose grid is half as fine: there 2e is
// rounded instead. (The checked sum of meancalc's loop formed by loading both doubles and adding
// them took some 52 instructions more a number, bench/run's count with this type.)
[[gnu::always_inline]] inline bool SumOfDoubles(double a, double b, SoftExtended& sum) {
  using namespace soft_extended_detail;
  static_assert(FLT_EVAL_METHOD == 0 || FLT_EVAL_METHOD == 1,
                "double operations must round to double");
  // The double exponent fields of s for which 2^(63 − exponent) is a normal double.
  constexpr int kLowestField = 63;
  constexpr int kScaleField =
      kDoubleExponentBias + 63 + kDoubleExponentBias;  // 2^(63 − (field − 1023))
  constexpr double kRoundToWhole = 0x1.8p52;
  constexpr std::uint64_t kDoubleSignBit = std::uint64_t{1} << 63;
  double big = a;
  double small = b;
  if (__builtin_fabs(a) < __builtin_fabs(b)) {
    big = b;
    small = a;
  }
  const double s = big + small;
  const double err = small - (s - big);
  const auto bits = std::bit_cast<std::uint64_t>(s);
  const int field = static_cast<int>(bits >> kDoubleFractionBits) & kDoubleSpecialExponent;
  if (static_cast<unsigned>(field - kLowestField) >=
      static_cast<unsigned>(kDoubleSpecialExponent - kLowestField)) [[unlikely]] {
    return false;
  }
  // A whole number of |x| <= 2^11, rounded to nearest with ties to even.
  const auto roundToWhole = [](double x) {
    return static_cast<std::int64_t>((x + kRoundToWhole) - kRoundToWhole);
  };
  // With s's sign, so that e counts away from zero.
  const auto scale = std::bit_cast<double>(
      (static_cast<std::uint64_t>(kScaleField - field) << kDoubleFractionBits) |
      (bits & kDoubleSignBit));
  const double e = err * scale;
  const std::uint64_t kept = (bits << kDroppedInDouble) | kExtendedIntegerBit;
  std::uint64_t significand = kept + static_cast<std::uint64_t>(roundToWhole(e));
  int exponent = field - kDoubleExponentBias + kExtendedExponentBias;
  if (kept == kExtendedIntegerBit && e < 0) [[unlikely]] {
    // 2^64 + 2e, rounded, one binade down; 2e rounded to 0 is 2^63 after all.
    const std::int64_t twice = roundToWhole(2 * e);
    if (twice != 0) {
      significand = static_cast<std::uint64_t>(twice);
      --exponent;
    }
  }
  sum = Pack((bits >> 63) != 0, exponent, significand);
  return true;
}

}  // namespace console

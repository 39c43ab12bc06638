// The extended format as the software type, where long double is some other format (or where
// the build selects it): the type, and the few operations whose best form differs from the
// x87's (x87.h).
#pragma once

#include <cstdint>

#include "console/conversions/extended/format.h"
#include "console/conversions/extended/soft_arithmetic.h"
#include "console/conversions/extended/soft_extended.h"
#include "console/conversions/extended/soft_power_divisors.h"
#include "console/conversions/extended/soft_shortcuts.h"

namespace console {

using Extended = SoftExtended;

// The value with the given sign-and-exponent field (sign bit 15, biased exponent below it) and
// significand (integer bit 63).
constexpr Extended ExtendedFromBits(std::uint16_t signAndExponent, std::uint64_t significand) {
  return SoftExtended::FromBits(signAndExponent, significand);
}
constexpr std::uint64_t SignificandOf(Extended x) { return x.Significand(); }
constexpr std::uint16_t SignAndExponentOf(Extended x) { return x.SignAndExponent(); }

namespace detail {

// ±M for 0 < M < 2^63, exact: its leading one moved up to the integer bit.
[[gnu::always_inline]] inline Extended SignedInteger(std::uint64_t m, bool negative) {
  using namespace soft_extended_detail;
  const int shift = std::countl_zero(m);
  return Pack(negative, kExtendedExponentBias + 63 - shift, m << shift);
}

// The powers of ten that the type holds exactly, 10^0 to 10^27, are taken without looking at
// its operands, and the sign put on at the end.
inline constexpr int kLargestExactScale = soft_extended_detail::kExactPowersOfTen - 1;

// ±M ÷ 10^k for 0 < k <= kLargestExactScale, rounded once.
[[gnu::always_inline]] inline Extended OverExactPower(std::uint64_t m, bool negative, int k) {
  return IntegerOverPowerOfTen(m, negative, k);
}

// ±M × 10^e or ±M ÷ 10^-e, rounded once, into `value`, where the power is exact (|e| <=
// kLargestExactScale), else false.
[[gnu::always_inline]] inline bool ScaledByExactPower(std::uint64_t m, bool negative, int e,
                                                      Extended& value) {
  if (e > 0) {
    if (e > kLargestExactScale) [[unlikely]] {
      return false;
    }
    value = IntegerTimesPowerOfTen(m, negative, e);
  } else if (e < 0) {
    if (-e > kLargestExactScale) [[unlikely]] {
      return false;
    }
    value = IntegerOverPowerOfTen(m, negative, -e);
  } else {
    value = SignedInteger(m, negative);
  }
  return true;
}

// The store to double of a value in the double's normal range below its top binade, into
// `stored`; false for any other value, which StoreInGeneral stores, out of line: the store in
// full is long, and rare.
[[gnu::always_inline]] inline bool StoreIsFinite(Extended value, double& stored) {
  return ToFiniteDouble(value, stored);
}
[[gnu::noinline]] inline double StoreInGeneral(Extended value) {
  return static_cast<double>(value);
}

// The extended sum of two doubles, into `sum`, formed without loading them (SumOfDoubles):
// false where that cannot be done, and the sum is to be formed in general and checked.
[[gnu::always_inline]] inline bool SumIsFinite(double a, double b, Extended& sum) {
  return SumOfDoubles(a, b, sum);
}

}  // namespace detail

}  // namespace console

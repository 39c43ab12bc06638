// The extended format as the x87's long double: the type, and the few operations whose best form
// differs from the software type's (soft.h). Only where long double is that format (x86 with
// GCC or Clang).
#pragma once

#include <array>
#include <bit>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "console/base/byte_order.h"
#include "console/base/call_site.h"
#include "console/conversions/extended/format.h"

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384,
              "long double must be the x87 extended format; build with the software type");

namespace console {

using Extended = long double;

namespace detail {
// long double as it lies in memory: the x87's ten bytes, the significand and then the sign and
// exponent, each least significant byte first (so each field holds its word in that order),
// then padding to the type's size (16 bytes on x86-64, 12 on 32-bit x86). The significand is
// held as two 32-bit halves, the lower first: a 64-bit member would be aligned to 8 bytes on
// 32-bit Windows, and the layout would then take 16 bytes, not the 12 of its long double.
struct ExtendedLayout {
  std::uint32_t significand[2];
  std::uint16_t signAndExponent;
  std::uint16_t padding[(sizeof(long double) - 10) / 2];
};
static_assert(sizeof(ExtendedLayout) == sizeof(long double));
}  // namespace detail

// The value with the given sign-and-exponent field (sign bit 15, biased exponent below it) and
// significand (integer bit 63).
constexpr Extended ExtendedFromBits(std::uint16_t signAndExponent, std::uint64_t significand) {
  return std::bit_cast<Extended>(
      detail::ExtendedLayout{{LittleEndian(static_cast<std::uint32_t>(significand)),
                              LittleEndian(static_cast<std::uint32_t>(significand >> 32))},
                             LittleEndian(signAndExponent),
                             {}});
}
inline std::uint64_t SignificandOf(Extended x) {
  return LoadLittleEndian<std::uint64_t>(reinterpret_cast<const unsigned char*>(&x) +
                                         offsetof(detail::ExtendedLayout, significand));
}
inline std::uint16_t SignAndExponentOf(Extended x) {
  return LoadLittleEndian<std::uint16_t>(reinterpret_cast<const unsigned char*>(&x) +
                                         offsetof(detail::ExtendedLayout, signAndExponent));
}
inline bool IsNan(Extended x) { return __builtin_isnan(x) != 0; }
inline bool IsInf(Extended x) { return __builtin_isinf(x) != 0; }
inline bool IsFinite(Extended x) { return __builtin_isfinite(x) != 0; }
inline bool SignBit(Extended x) { return __builtin_signbit(x) != 0; }
inline Extended Magnitude(Extended x) { return __builtin_fabsl(x); }

namespace detail {

// ±M for 0 < M < 2^63, exact: the x87 loads the signed integer, with the sign, without a branch
// since signs come in any order; a product or quotient rounded to nearest of -M is that of M
// negated.
CONSOLE_ALWAYS_INLINE Extended SignedInteger(std::uint64_t m, bool negative) {
  const std::int64_t flip = -static_cast<std::int64_t>(negative);  // all ones for '-'
  return Extended((static_cast<std::int64_t>(m) ^ flip) - flip);
}

// 10^0 to 10^22, every power of ten that a double holds exactly (5^22 < 2^53), as doubles: the
// x87 takes them as the double operand of its product or quotient, without loading ten bytes.
inline constexpr int kLargestExactScale = 22;
inline constexpr auto kExactDoublePowersOfTen = [] {
  std::array<double, kLargestExactScale + 1> powers{};
  double power = 1;  // each step exact: 10^k below 2^53 times 2^k
  for (double& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

// ±M ÷ 10^k for 0 < k <= kLargestExactScale, rounded once.
CONSOLE_ALWAYS_INLINE Extended OverExactPower(std::uint64_t m, bool negative, int k) {
  return SignedInteger(m, negative) / Extended(kExactDoublePowersOfTen[k]);
}

// ±M × 10^e or ±M ÷ 10^-e, rounded once, into `value`, where the power is exact (|e| <=
// kLargestExactScale), else false. Without a branch on the exponent's sign, which comes in any
// order too: ±M × 10^e ÷ 1, ±M × 1 ÷ 10^-e and ±M × 1 ÷ 1 are rounded only where the power is
// not 1.
CONSOLE_ALWAYS_INLINE bool ScaledByExactPower(std::uint64_t m, bool negative, int e,
                                              Extended& value) {
  if (e < -kLargestExactScale || e > kLargestExactScale) [[unlikely]] {
    return false;
  }
  const int below = e >> std::numeric_limits<int>::digits;  // all ones when e < 0
  const int up = e & ~below;
  const int down = -e & below;
  value = SignedInteger(m, negative) * Extended(kExactDoublePowersOfTen[up]) /
          Extended(kExactDoublePowersOfTen[down]);
  return true;
}

// The store to double, into `stored`: true when it is finite. The conversion rounds to double,
// also where double expressions are evaluated in the x87's registers: GCC converts through a
// store to memory, so that `stored` is a double.
CONSOLE_ALWAYS_INLINE bool StoreIsFinite(Extended value, double& stored) {
  stored = static_cast<double>(value);
  return __builtin_isinf(stored) == 0;
}
// The store in full, for a value that StoreIsFinite did not take: the same conversion.
inline double StoreInGeneral(Extended value) { return static_cast<double>(value); }

// The extended sum of two doubles, into `sum`: true when it is finite for certain, which it is
// when their sum in double is: only an infinity or a NaN among them makes it otherwise, and
// that makes the double sum so too. (The double sum may also overflow where the extended one
// does not: such a sum is formed again and checked.) The double sum is tested, apart from the
// x87's, without loading the extended format's largest value. Where double expressions are
// evaluated in the x87's registers (FLT_EVAL_METHOD 2: 32-bit x86 without SSE2), a + b is the
// extended sum itself, tested against the largest double: a finite sum beyond it is formed
// again and checked, and comes out the same.
CONSOLE_ALWAYS_INLINE bool SumIsFinite(double a, double b, Extended& sum) {
  sum = Extended(a) + Extended(b);
  return __builtin_isfinite(a + b) != 0;
}

}  // namespace detail

}  // namespace console

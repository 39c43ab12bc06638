// Exact rational arithmetic and rounding to binary floating-point formats, for the models that
// the conversions are checked against. Every value is a fraction of big integers; rounding to a
// format (significand bits, exponent range, subnormals) is done here by integer arithmetic, so
// the models never depend on the processor or the code under test.
#pragma once

#include <boost/multiprecision/cpp_int.hpp>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "console/conversions/extended.h"

namespace model {

using boost::multiprecision::cpp_int;

// A binary floating-point format.
struct Format {
  int precision;    // significand bits, the integer bit included
  int minExponent;  // exponent of the smallest normal value: 2^minExponent
  int maxExponent;  // the largest finite value is below 2^(maxExponent + 1)
};
inline constexpr Format kExtended{64, -16382, 16383};
inline constexpr Format kDouble{53, -1022, 1023};

// A value rounded to a format: zero, a finite m × 2^e (m below 2^precision), or an overflow.
struct Rounded {
  bool negative = false;
  bool overflow = false;  // the rounded magnitude is beyond the largest finite value
  cpp_int significand;    // 0 for zero
  int exponent = 0;
};

// floor(log2(x)) for x > 0.
inline int FloorLog2(const cpp_int& x) { return static_cast<int>(boost::multiprecision::msb(x)); }

// Rounds |num / den| (den > 0) to `format`, to nearest with ties to even.
inline Rounded RoundToFormat(bool negative, cpp_int num, const cpp_int& den, const Format& format) {
  Rounded result;
  result.negative = negative;
  if (num < 0) num = -num;
  if (num == 0) return result;
  // Binary exponent of the value: 2^b <= num/den < 2^(b+1).
  int b = FloorLog2(num) - FloorLog2(den);
  if (b >= 0 ? (num < (den << b)) : ((num << -b) < den)) --b;
  // The last place kept: 2^q, where q = b - (precision - 1), not below the subnormal step.
  int q = b - (format.precision - 1);
  const int subnormalStep = format.minExponent - (format.precision - 1);
  if (q < subnormalStep) q = subnormalStep;
  // m = num / (den × 2^q), rounded.
  cpp_int scaledNum = num, scaledDen = den;
  if (q >= 0) {
    scaledDen <<= q;
  } else {
    scaledNum <<= -q;
  }
  cpp_int m = scaledNum / scaledDen;
  const cpp_int remainder2 = (scaledNum - m * scaledDen) * 2;
  if (remainder2 > scaledDen || (remainder2 == scaledDen && (m & 1) != 0)) ++m;
  if (m == (cpp_int(1) << format.precision)) {
    m >>= 1;
    ++q;
  }
  if (m != 0 && q + FloorLog2(m) > format.maxExponent) {
    result.overflow = true;
    return result;
  }
  result.significand = m;
  result.exponent = q;
  return result;
}

// The extended value of a value rounded to kExtended (±infinity for an overflow), put
// together from its sign, exponent and significand bits.
inline console::Extended ToExtended(const Rounded& r) {
  const std::uint16_t sign = r.negative ? 0x8000 : 0;
  if (r.overflow) return console::ExtendedFromBits(sign | 0x7FFF, std::uint64_t{1} << 63);
  auto significand = static_cast<std::uint64_t>(r.significand);
  if (significand == 0) return console::ExtendedFromBits(sign, 0);
  // m × 2^q with the integer bit at bit 63: a normal value; a subnormal keeps its m below 2^63
  // and the exponent field 0 (2^(1 − 16383 − 63) is its unit).
  int exponent = r.exponent;
  const int biased = exponent + 63 + console::kExtendedExponentBias;
  if (significand < (std::uint64_t{1} << 63) && biased <= 1) {
    return console::ExtendedFromBits(sign, significand);
  }
  while (significand < (std::uint64_t{1} << 63)) {
    significand <<= 1;
    --exponent;
  }
  return console::ExtendedFromBits(
      static_cast<std::uint16_t>(sign | (exponent + 63 + console::kExtendedExponentBias)),
      significand);
}

// The double of a value rounded to kDouble (±infinity for an overflow).
inline double ToDouble(const Rounded& r) {
  double value =
      r.overflow
          ? std::numeric_limits<double>::infinity()
          : std::ldexp(static_cast<double>(static_cast<std::uint64_t>(r.significand)), r.exponent);
  return r.negative ? -value : value;
}

// The exact value of a finite extended value as num / den with den a power of two.
struct Fraction {
  bool negative = false;
  cpp_int num;
  cpp_int den = 1;
};
inline Fraction Exact(console::Extended x) {
  Fraction f;
  f.negative = console::SignBit(x);
  const std::uint64_t significand = console::SignificandOf(x);
  if (significand == 0) return f;
  const int field = console::SignAndExponentOf(x) & console::kExtendedExponentMask;
  // x = significand × 2^(e − 16383 − 63), with e = 1 for the subnormals' field 0.
  const int shift = (field == 0 ? 1 : field) - console::kExtendedExponentBias - 63;
  f.num = significand;
  if (shift >= 0) {
    f.num <<= shift;
  } else {
    f.den <<= -shift;
  }
  return f;
}

// Bit-for-bit equality of two extended values (the 80 meaningful bits).
inline bool SameBits(console::Extended a, console::Extended b) {
  return console::SignAndExponentOf(a) == console::SignAndExponentOf(b) &&
         console::SignificandOf(a) == console::SignificandOf(b);
}

// The 80 bits as sign-and-exponent, underscore, significand: "3FFF_8000000000000000".
inline std::string Hex(console::Extended x) {
  char text[32];
  std::snprintf(text, sizeof text, "%04X_%016llX", console::SignAndExponentOf(x),
                static_cast<unsigned long long>(console::SignificandOf(x)));
  return text;
}

}  // namespace model

// Extended arithmetic on the processor's integers, for the common cases of the models: a nonzero
// value m × 2^q with its significand normalised (2^63 <= m < 2^64), and the product, the
// quotient and the rounding of a wider integer to 64 significant bits, to nearest with ties to
// even, by integer arithmetic alone. The exponent is not bounded here: a model checks that a
// result lies in the format's normal range and takes the big-integer path of exact_binary.h
// where it does not (an overflow, a subnormal). Only where the compiler has a 128-bit integer;
// elsewhere MODEL_NATIVE_EXTENDED is 0 and the models take the big-integer path for everything.
#pragma once

#if defined(__SIZEOF_INT128__)
#define MODEL_NATIVE_EXTENDED 1

#include <bit>
#include <cstdint>
#include <stdexcept>

#include "tests/model/exact_binary.h"

namespace model::native {

using Wide = unsigned __int128;

inline constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// m × 2^q with bit 63 of m set.
struct Normal {
  std::uint64_t m = kTopBit;
  int q = 0;
};

// The binary exponent b of a normal value: 2^b <= x < 2^(b+1).
inline int BinaryExponent(Normal x) { return x.q + 63; }

// The nonzero integer m times 2^q, exactly.
inline Normal Normalise(std::uint64_t m, int q) {
  const int shift = std::countl_zero(m);
  return {m << shift, q - shift};
}

inline int BitLength(Wide x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  return high != 0 ? 128 - std::countl_zero(high)
                   : 64 - std::countl_zero(static_cast<std::uint64_t>(x));
}

// The nonzero integer x times 2^q, rounded to 64 significant bits.
inline Normal RoundWide(Wide x, int q) {
  const int length = BitLength(x);
  if (length <= 64) return Normalise(static_cast<std::uint64_t>(x), q);
  const int shift = length - 64;
  auto m = static_cast<std::uint64_t>(x >> shift);
  const Wide rest = x & ((Wide{1} << shift) - 1);
  const Wide half = Wide{1} << (shift - 1);
  q += shift;
  if (rest > half || (rest == half && (m & 1) != 0)) {
    ++m;
    if (m == 0) {  // 2^64: one bit longer
      m = kTopBit;
      ++q;
    }
  }
  return {m, q};
}

inline Normal Product(Normal a, Normal b) { return RoundWide(Wide{a.m} * b.m, a.q + b.q); }

// a / b: the quotient of (a.m × 2^64) by b.m has 64 or 65 bits, and its remainder decides the
// rounding exactly.
inline Normal Quotient(Normal a, Normal b) {
  const Wide numerator = Wide{a.m} << 64;
  const Wide whole = numerator / b.m;
  const auto rest = static_cast<std::uint64_t>(numerator % b.m);
  int q = a.q - b.q - 64;
  std::uint64_t m = 0;
  bool up = false;
  if ((whole >> 64) != 0) {
    // 65 bits: the dropped bit is the half, the remainder says whether it is more.
    m = static_cast<std::uint64_t>(whole >> 1);
    ++q;
    up = (whole & 1) != 0 && (rest != 0 || (m & 1) != 0);
  } else {
    m = static_cast<std::uint64_t>(whole);
    // rest / b.m against one half, without forming 2 × rest.
    up = rest > b.m - rest || (rest == b.m - rest && (m & 1) != 0);
  }
  if (up) {
    ++m;
    if (m == 0) {
      m = kTopBit;
      ++q;
    }
  }
  return {m, q};
}

// x rounded to a whole number, ties to even, where it is below 2^64.
inline std::uint64_t RoundToWhole(Normal x) {
  if (x.q >= 0) return x.m << x.q;  // the callers' values are far below 2^64 here
  const int shift = -x.q;
  if (shift > 64) return 0;                       // below one half
  if (shift == 64) return x.m > kTopBit ? 1 : 0;  // one half or more: 1, but for the tie at 0
  const std::uint64_t whole = x.m >> shift;
  const std::uint64_t rest = x.m & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  return whole + ((rest > half || (rest == half && (whole & 1) != 0)) ? 1 : 0);
}

// A nonzero finite value rounded to kExtended by RoundToFormat, as a normal value.
inline Normal NormalOf(const Rounded& r) {
  return Normalise(static_cast<std::uint64_t>(r.significand), r.exponent);
}

// P(k), 10^k rounded to extended, ties to even, from the exact integer 10^k: for k = 0 to 31,
// 32q (q = 1 to 15) and 512r (r = 1 to 9), the table powers of the conversions.
inline Normal PowerOfTen(int k) {
  struct Table {
    Normal small[32];
    Normal middle[16];
    Normal large[10];
  };
  static const Table table = [] {
    Table t{};
    const auto rounded = [](int exponent) {
      const cpp_int power = boost::multiprecision::pow(cpp_int(10), exponent);
      return NormalOf(RoundToFormat(false, power, cpp_int(1), kExtended));
    };
    for (int i = 0; i < 32; ++i) t.small[i] = rounded(i);
    for (int i = 1; i < 16; ++i) t.middle[i] = rounded(32 * i);
    for (int i = 1; i < 10; ++i) t.large[i] = rounded(512 * i);
    return t;
  }();
  if (k >= 0 && k < 32) return table.small[k];
  if (k >= 32 && k < 512 && k % 32 == 0) return table.middle[k / 32];
  if (k >= 512 && k <= 512 * 9 && k % 512 == 0) return table.large[k / 512];
  throw std::logic_error("power of ten outside the table");
}

}  // namespace model::native

#else
#define MODEL_NATIVE_EXTENDED 0
#endif

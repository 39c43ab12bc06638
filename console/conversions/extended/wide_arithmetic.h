// The software extended type's arithmetic beyond a word: the product of two words, and the
// quotient of two words by one. Where the compiler has a 128-bit integer (GCC and Clang for
// 64-bit targets, Clang for WebAssembly), each is that integer's own operation; elsewhere (GCC
// for 32-bit ARM) each is formed from the words' 32-bit halves. The choice is made here alone.
// A build with CONSOLE_WIDE_IN_HALVES=1 takes the halves on every target, so that they are
// tested, and held against the x87, where the compiler's integer would be taken. (On x86-64 the
// halves cost meancalc 27 to 32 instructions more a number with a fraction or an exponent, and
// 1 more an integer: bench/run's count with the software type.)
#pragma once

#include <cstdint>

#if (defined(CONSOLE_WIDE_IN_HALVES) && CONSOLE_WIDE_IN_HALVES) || !defined(__SIZEOF_INT128__)
#define CONSOLE_WIDE_FROM_HALVES 1
#else
#define CONSOLE_WIDE_FROM_HALVES 0
#endif

namespace console::wide_arithmetic {

// high × 2^64 + low.
struct TwoWords {
  std::uint64_t high;
  std::uint64_t low;
};

struct WordQuotient {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

// Whether this build forms the products and quotients from halves.
inline constexpr bool kFromHalves = CONSOLE_WIDE_FROM_HALVES != 0;

// The two forms, both kept visible so that the tests hold each against exact arithmetic.
namespace detail {

inline constexpr std::uint64_t kHalfMask = 0xFFFF'FFFF;
inline constexpr int kHalfBits = 32;

// a × b from the four products of halves, each below 2^64: the middle column, the low
// product's top half plus the low halves of the two cross products, stays below 3 × 2^32.
constexpr TwoWords ProductFromHalves(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t aLow = a & kHalfMask;
  const std::uint64_t aHigh = a >> kHalfBits;
  const std::uint64_t bLow = b & kHalfMask;
  const std::uint64_t bHigh = b >> kHalfBits;
  const std::uint64_t lowLow = aLow * bLow;
  const std::uint64_t lowHigh = aLow * bHigh;
  const std::uint64_t highLow = aHigh * bLow;
  const std::uint64_t middle =
      (lowLow >> kHalfBits) + (lowHigh & kHalfMask) + (highLow & kHalfMask);
  return {aHigh * bHigh + (lowHigh >> kHalfBits) + (highLow >> kHalfBits) + (middle >> kHalfBits),
          (middle << kHalfBits) | (lowLow & kHalfMask)};
}

// One 32-bit digit of a quotient by d (d >= 2^63, d = d1 × 2^32 + d0): the digit of
// (top × 2^32 + next) ÷ d, for top < d and next < 2^32, estimated from top ÷ d1 and brought down
// to the digit itself (Knuth's algorithm D, step D3: the estimate is at most two too large).
// Returns the digit and the remainder top × 2^32 + next − digit × d, below d.
constexpr WordQuotient QuotientDigit(std::uint64_t top, std::uint64_t next, std::uint64_t d) {
  const std::uint64_t d1 = d >> kHalfBits;
  const std::uint64_t d0 = d & kHalfMask;
  std::uint64_t digit = top / d1;
  std::uint64_t rest = top - digit * d1;  // top − digit × d1, while it stays below 2^32
  while (digit > kHalfMask || digit * d0 > ((rest << kHalfBits) | next)) {
    --digit;
    rest += d1;
    if (rest > kHalfMask) break;
  }
  // The remainder lies below d, so its value is that of the sum taken modulo 2^64.
  return {digit, (top << kHalfBits) + next - digit * d};
}

// (high × 2^64 + low) ÷ d for d >= 2^63 and high < d, so that the quotient fits a word: two
// 32-bit digits, each from two words of the running remainder and the next half of low.
constexpr WordQuotient QuotientFromHalves(TwoWords numerator, std::uint64_t d) {
  const WordQuotient upper = QuotientDigit(numerator.high, numerator.low >> kHalfBits, d);
  const WordQuotient lower = QuotientDigit(upper.remainder, numerator.low & kHalfMask, d);
  return {(upper.quotient << kHalfBits) | lower.quotient, lower.remainder};
}

#if defined(__SIZEOF_INT128__)
using Wide = unsigned __int128;

constexpr TwoWords ProductOfWide(std::uint64_t a, std::uint64_t b) {
  const Wide product = Wide{a} * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}

constexpr WordQuotient QuotientOfWide(TwoWords numerator, std::uint64_t d) {
  const Wide value = (Wide{numerator.high} << 64) | numerator.low;
  return {static_cast<std::uint64_t>(value / d), static_cast<std::uint64_t>(value % d)};
}
#endif

}  // namespace detail

// a × b in two words.
constexpr TwoWords FullProduct(std::uint64_t a, std::uint64_t b) {
#if CONSOLE_WIDE_FROM_HALVES
  return detail::ProductFromHalves(a, b);
#else
  return detail::ProductOfWide(a, b);
#endif
}

// The quotient and remainder of numerator ÷ d, for d >= 2^63 (its top bit set, as a significand
// has its integer bit) and numerator.high < d, so that the quotient fits a word.
constexpr WordQuotient DivideTwoWords(TwoWords numerator, std::uint64_t d) {
#if CONSOLE_WIDE_FROM_HALVES
  return detail::QuotientFromHalves(numerator, d);
#else
  return detail::QuotientOfWide(numerator, d);
#endif
}

}  // namespace console::wide_arithmetic

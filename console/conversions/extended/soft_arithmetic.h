// The software extended type's arithmetic: + − × ÷, with the common case inline and every
// other case out of line (soft_extended.cpp), and the rounding that both share.
#pragma once

#include <bit>
#include <cstdint>

#include "console/conversions/extended/format.h"
#include "console/conversions/extended/soft_extended.h"
#include "console/conversions/extended/soft_power_divisors.h"
#include "console/conversions/extended/wide_arithmetic.h"

namespace console {

// The arithmetic's common case, inline: both operands normal and the result, before rounding,
// normal too, so that it rounds at the 64th bit, and a carry out of the significand at the top
// of the range gives the encoding of infinity by itself. Anything else (zeros, denormals,
// infinities, NaNs, a result that may be tiny) takes the general operation out of line. A normal
// operand has an exponent field from 1 to 0x7FFE, and then, being canonical, its integer bit set.
namespace soft_extended_detail {

inline constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;  // a rest of exactly half

// The general operations, for every operand; b's sign is flipped in the sum for a subtraction.
SoftExtended Sum(SoftExtended a, SoftExtended b, bool negateB);
SoftExtended Product(SoftExtended a, SoftExtended b);
SoftExtended Quotient(SoftExtended a, SoftExtended b);

constexpr int Field(SoftExtended x) { return x.SignAndExponent() & kExtendedExponentMask; }

constexpr bool NormalField(int field) {
  return static_cast<unsigned>(field - 1) < kExtendedExponentMask - 1;
}

constexpr SoftExtended Pack(bool negative, int exponentField, std::uint64_t significand) {
  return SoftExtended::FromBits(
      static_cast<std::uint16_t>((negative ? kExtendedSignBit : 0) | exponentField), significand);
}

// 1 when `kept`, followed by the dropped bits `rest` at the top of a word, rounds up to nearest
// with ties to even: rest above half, or exactly half with kept odd; else 0.
constexpr std::uint64_t RoundingIncrement(std::uint64_t kept, std::uint64_t rest) {
  return static_cast<std::uint64_t>(rest > kHalf - (kept & 1));
}

// A normal result, its significand (integer bit set) plus `up`, 0 or 1, to round it.
constexpr SoftExtended RoundedUp(bool negative, int exponent, std::uint64_t significand,
                                 std::uint64_t up) {
  significand += up;
  if (significand < up) {
    significand =
        kExtendedIntegerBit;  // 2^64 is 2^63 one exponent up; past 0x7FFE that is infinity
    ++exponent;
  }
  return Pack(negative, exponent, significand);
}

// A normal result: significand with its integer bit set, rest the bits below its last place.
constexpr SoftExtended RoundNormal(bool negative, int exponent, std::uint64_t significand,
                                   std::uint64_t rest) {
  return RoundedUp(negative, exponent, significand, RoundingIncrement(significand, rest));
}

using wide_arithmetic::TwoWords;

// A nonzero value of two words moved up until its leading bit is the top bit of the high word;
// returns the places moved, 0 to 127.
constexpr int MoveUpToTop(TwoWords& value) {
  if (value.high == 0) {
    const int shift = std::countl_zero(value.low);
    value = {value.low << shift, 0};
    return 64 + shift;
  }
  const int shift = std::countl_zero(value.high);
  // low >> (64 − shift) in two steps, so that a shift of 0 moves nothing in.
  value = {(value.high << shift) | ((value.low >> 1) >> (63 - shift)), value.low << shift};
  return shift;
}

// The product of two significands, each with its integer bit set: in [2^126, 2^128), moved up
// to bit 127, its top word the significand and its low word the rest below; `top` is 1 when the
// product was 2^127 or more (the exponent one higher), else 0.
struct SignificandProduct {
  std::uint64_t significand;
  std::uint64_t rest;
  int top;
};

constexpr SignificandProduct ProductOfSignificands(std::uint64_t a, std::uint64_t b) {
  const TwoWords product = wide_arithmetic::FullProduct(a, b);
  const std::uint64_t top = product.high >> 63;
  const std::uint64_t shift = 1 - top;
  return {(product.high << shift) | ((product.low >> 63) & shift), product.low << shift,
          static_cast<int>(top)};
}

// The quotient of two significands sa and sb, each with its integer bit set, rounded: its first
// bit is 1, standing for 1 when sa is at least sb and for 1/2 otherwise, which `halved` tells.
// The remainder that bit leaves, below sb, gives 64 more bits in one division of two words by
// one: of the 65 bits 1.q the top 64 are the significand, the last one is the rounding bit, and
// the remainder the sticky bit below it.
struct RoundedQuotient {
  std::uint64_t significand;  // the integer bit set
  std::uint64_t up;           // 0 or 1, to round it
  int halved;                 // 1 when the quotient is below 1
};

template <typename Divide>
constexpr RoundedQuotient QuotientOfSignificands(std::uint64_t sa, std::uint64_t sb,
                                                 Divide divide) {
  const bool atLeastOne = sa >= sb;
  const WordQuotient q = divide(atLeastOne ? sa - sb : 2 * sa - sb);
  return {kExtendedIntegerBit | (q.quotient >> 1),
          q.quotient & ((q.quotient >> 1) | static_cast<std::uint64_t>(q.remainder != 0)) & 1,
          atLeastOne ? 0 : 1};
}

// a + b of two normal operands, b's sign flipped for a subtraction. For exponents less than 64
// apart, the larger magnitude's significand is one word and the other's, moved right by the
// gap, a high word and a low word of the bits it shifts out, so that the sum or difference is
// exact in two words. A sum may carry out of the top: one place right, the bit that falls off
// kept as sticky. A difference of a larger magnitude minus a smaller may lose its leading bit:
// by one place for a gap of 2 or more, where one place left restores it, and by any number of
// places for a gap of 0 or 1. Other operands, and a result outside the normal range, take the
// general sum.
[[gnu::always_inline]] inline SoftExtended FastSum(SoftExtended a, SoftExtended b, bool negateB) {
  int fieldA = Field(a);
  int fieldB = Field(b);
  if (!NormalField(fieldA) || !NormalField(fieldB)) return Sum(a, b, negateB);
  std::uint64_t sa = a.Significand();
  std::uint64_t sb = b.Significand();
  bool negative = SignBit(a);
  const bool subtract = (SignBit(b) != negateB) != negative;
  if (fieldA < fieldB || (fieldA == fieldB && sa < sb)) {
    const int field = fieldA;
    fieldA = fieldB;
    fieldB = field;
    const std::uint64_t significand = sa;
    sa = sb;
    sb = significand;
    negative = negative != subtract;  // b's own sign, flipped for a subtraction
  }
  const int gap = fieldA - fieldB;
  if (gap >= 64) {
    // From a gap of 66 on, b lies below a quarter of a's last place, and the sum or difference
    // rounds back to a; for a power of two, whose lower neighbour is only half a last place
    // away, too. The gaps of 64 and 65 take the general sum.
    if (gap >= 66) return Pack(negative, fieldA, sa);
    return Sum(a, b, negateB);
  }
  const std::uint64_t high = sb >> gap;
  const std::uint64_t low = (sb << 1) << (63 - gap);  // the bits shifted out, at the top
  int exponent = fieldA;
  std::uint64_t significand = 0;
  std::uint64_t rest = 0;
  if (!subtract) {
    significand = sa + high;
    rest = low;
    if (significand < sa) {
      rest = (significand << 63) | (rest >> 1) | (rest & 1);
      significand = kExtendedIntegerBit | (significand >> 1);
      ++exponent;
    }
  } else {
    rest = 0 - low;
    significand = sa - high - static_cast<std::uint64_t>(low != 0);
    if (significand < kExtendedIntegerBit) {
      if (gap >= 2) {
        significand = (significand << 1) | (rest >> 63);
        rest <<= 1;
        --exponent;
      } else {
        // x − x is +0 under rounding to nearest.
        if (significand == 0 && rest == 0) return SoftExtended();
        TwoWords difference{significand, rest};
        exponent -= MoveUpToTop(difference);
        significand = difference.high;
        rest = difference.low;
      }
    }
  }
  if (!NormalField(exponent)) return Sum(a, b, negateB);
  return RoundNormal(negative, exponent, significand, rest);
}

}  // namespace soft_extended_detail

[[gnu::always_inline]] inline SoftExtended operator+(SoftExtended a, SoftExtended b) {
  return soft_extended_detail::FastSum(a, b, false);
}

[[gnu::always_inline]] inline SoftExtended operator-(SoftExtended a, SoftExtended b) {
  return soft_extended_detail::FastSum(a, b, true);
}

[[gnu::always_inline]] inline SoftExtended operator*(SoftExtended a, SoftExtended b) {
  using namespace soft_extended_detail;
  const int fieldA = Field(a);
  const int fieldB = Field(b);
  if (NormalField(fieldA) && NormalField(fieldB)) {
    const SignificandProduct product = ProductOfSignificands(a.Significand(), b.Significand());
    const int exponent = fieldA + fieldB - kExtendedExponentBias + product.top;
    if (NormalField(exponent)) {
      return RoundNormal(SignBit(a) != SignBit(b), exponent, product.significand, product.rest);
    }
  }
  return Product(a, b);
}

[[gnu::always_inline]] inline SoftExtended operator/(SoftExtended a, SoftExtended b) {
  using namespace soft_extended_detail;
  const int fieldA = Field(a);
  const int fieldB = Field(b);
  if (NormalField(fieldA) && NormalField(fieldB)) {
    const std::uint64_t sb = b.Significand();
    const int exponent = fieldA - fieldB + kExtendedExponentBias - (a.Significand() >= sb ? 0 : 1);
    if (NormalField(exponent)) {
      const RoundedQuotient q =
          QuotientOfSignificands(a.Significand(), sb, [&](std::uint64_t remainder) {
            WordQuotient result;
            if (!DivideByPowerOfTen(remainder, fieldB, sb, result)) {
              result = DivideWide(remainder, sb);
            }
            return result;
          });
      return RoundedUp(SignBit(a) != SignBit(b), exponent, q.significand, q.up);
    }
  }
  return Quotient(a, b);
}

}  // namespace console

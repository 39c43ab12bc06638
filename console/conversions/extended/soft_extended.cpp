// The x87 extended format in integer arithmetic. Nothing here uses the floating-point unit: a
// double is taken apart and put together through its bits.
//
// Every finite result is formed exactly, or exactly enough to round it once: a significand with
// its integer bit set and a word `rest` that holds the bits below its last place, with every
// further nonzero bit ORed into rest's lowest bit (the sticky bit). RoundAndPack then rounds to
// nearest with ties to even, at the denormal grid when the result is tiny.
#include "console/conversions/extended/soft_extended.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "console/conversions/extended/format.h"
#include "console/conversions/extended/soft_arithmetic.h"
#include "console/conversions/extended/wide_arithmetic.h"

namespace console {

using namespace soft_extended_detail;

namespace {

constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

constexpr std::uint64_t kDoubleFractionMask = (std::uint64_t{1} << kDoubleFractionBits) - 1;
constexpr std::uint64_t kDoubleQuietBit = std::uint64_t{1} << (kDoubleFractionBits - 1);

SoftExtended Zero(bool negative) { return Pack(negative, 0, 0); }
SoftExtended Infinity(bool negative) {
  return Pack(negative, kExtendedExponentMask, kExtendedIntegerBit);
}

// What the x87 makes of an invalid operation on operands that are not NaNs: the "real
// indefinite", a quiet NaN with the sign set and no payload.
SoftExtended DefaultNan() {
  return Pack(true, kExtendedExponentMask, kExtendedIntegerBit | kQuietBit);
}

bool IsZero(SoftExtended x) {
  return (x.SignAndExponent() & kExtendedExponentMask) == 0 && x.Significand() == 0;
}

// The NaN that an operation with a NaN operand delivers, made quiet: the NaN operand, or of two
// NaNs the one with the larger significand (a quiet NaN's is always larger than a signalling
// one's) and, of equal significands, the positive one.
SoftExtended PropagateNan(SoftExtended a, SoftExtended b) {
  SoftExtended chosen = a;
  if (!IsNan(a)) {
    chosen = b;
  } else if (IsNan(b)) {
    if (b.Significand() > a.Significand() ||
        (b.Significand() == a.Significand() && b.SignAndExponent() < a.SignAndExponent())) {
      chosen = b;
    }
  }
  return SoftExtended::FromBits(chosen.SignAndExponent(), chosen.Significand() | kQuietBit);
}

// A finite operand: value = significand × 2^(exponent − kExtendedExponentBias − 63). Field 0 (zero
// and the denormals) has the scale of field 1 and no integer bit.
struct Finite {
  bool negative;
  int exponent;
  std::uint64_t significand;
};

Finite Unpack(SoftExtended x, bool negate = false) {
  const int field = x.SignAndExponent() & kExtendedExponentMask;
  return {SignBit(x) != negate, field == 0 ? 1 : field, x.Significand()};
}

// Moves a denormal's leading bit up to the integer bit; its exponent goes to 0 or below.
Finite Normalized(Finite x) {
  const int shift = std::countl_zero(x.significand);
  return {x.negative, x.exponent - shift, x.significand << shift};
}

// value >> shift, for shift >= 0, with the lowest bit set when any bit shifted out was set.
TwoWords ShiftRightSticky(TwoWords value, int shift) {
  if (shift == 0) return value;
  TwoWords shifted{0, 0};
  std::uint64_t lost = 0;
  if (shift < 64) {
    shifted = {value.high >> shift, (value.high << (64 - shift)) | (value.low >> shift)};
    lost = value.low << (64 - shift);
  } else if (shift == 64) {
    shifted = {0, value.high};
    lost = value.low;
  } else if (shift < 128) {
    shifted = {0, value.high >> (shift - 64)};
    lost = (value.high << (128 - shift)) | value.low;
  } else {
    lost = value.high | value.low;
  }
  shifted.low |= static_cast<std::uint64_t>(lost != 0);
  return shifted;
}

TwoWords Add(TwoWords a, TwoWords b) {
  const std::uint64_t low = a.low + b.low;
  return {a.high + b.high + static_cast<std::uint64_t>(low < a.low), low};
}

// a − b for a >= b.
TwoWords Subtract(TwoWords a, TwoWords b) {
  return {a.high - b.high - static_cast<std::uint64_t>(a.low < b.low), a.low - b.low};
}

bool Below(TwoWords a, TwoWords b) { return a.high != b.high ? a.high < b.high : a.low < b.low; }

// Rounds (significand + rest / 2^64) × 2^(exponent − kExtendedExponentBias − 63), the integer bit
// of significand set, to nearest with ties to even. The exponent may lie outside the field.
SoftExtended RoundAndPack(bool negative, int exponent, std::uint64_t significand,
                          std::uint64_t rest) {
  if (exponent >= kExtendedExponentMask) return Infinity(negative);
  if (exponent < 1) {
    // Tiny: the denormal grid has the spacing of exponent 1, so the significand moves right by
    // 1 − exponent and every bit shifted out of rest joins the sticky bit.
    const TwoWords shifted = ShiftRightSticky({significand, rest}, 1 - exponent);
    significand = shifted.high;
    rest = shifted.low;
    exponent = 0;
  }
  const std::uint64_t up = RoundingIncrement(significand, rest);
  significand += up;
  if (significand < up) {
    // A carry out of the top: 2^64 is 2^63 one exponent up, at the top of the range infinity.
    significand = kExtendedIntegerBit;
    ++exponent;
  } else if (exponent == 0 && significand == kExtendedIntegerBit) {
    exponent = 1;  // the largest denormal rounded up to the smallest normal
  }
  return Pack(negative, exponent, significand);
}

}  // namespace

// a + b, with b's sign flipped for a subtraction; a NaN operand keeps its own sign.
SoftExtended soft_extended_detail::Sum(SoftExtended a, SoftExtended b, bool negateB) {
  if (IsNan(a) || IsNan(b)) return PropagateNan(a, b);
  const Finite x = Unpack(a);
  const Finite y = Unpack(b, negateB);
  if (IsInf(a) || IsInf(b)) {
    if (IsInf(a) && IsInf(b) && x.negative != y.negative) return DefaultNan();
    return Infinity(IsInf(a) ? x.negative : y.negative);
  }
  // Both significands start at bit 62 of 128 (integer bit at 125), and the one with the
  // smaller exponent moves right to align with the other. The 62 bits below keep what the
  // alignment shifts out, far more than the two bits a cancellation's renormalisation can
  // bring up; anything further goes into the sticky bit, which, that far below the last place
  // kept, only tells a rest above half from one exactly at half. A sum stays below 2^127.
  const int exponent = std::max(x.exponent, y.exponent);
  const auto align = [exponent](Finite f) {
    return ShiftRightSticky({f.significand >> 2, f.significand << 62}, exponent - f.exponent);
  };
  const TwoWords alignedX = align(x);
  const TwoWords alignedY = align(y);
  TwoWords sum{0, 0};
  bool negative = x.negative;
  if (x.negative == y.negative) {
    sum = Add(alignedX, alignedY);
  } else if (Below(alignedX, alignedY)) {
    // The larger magnitude less the smaller, with the larger's sign. Of different exponents the
    // larger is a normal operand that did not move, and the other lies below its integer bit,
    // sticky bit and all; so the aligned values order as the operands do.
    sum = Subtract(alignedY, alignedX);
    negative = y.negative;
  } else {
    sum = Subtract(alignedX, alignedY);
  }
  // An exact zero is +0 under rounding to nearest, except (−0) + (−0).
  if (sum.high == 0 && sum.low == 0) return Zero(x.negative && y.negative);
  const int shift = MoveUpToTop(sum);
  // The integer bit was at 125: a leading bit now at 127 means the exponent + 2 − shift.
  return RoundAndPack(negative, exponent + 2 - shift, sum.high, sum.low);
}

SoftExtended soft_extended_detail::Product(SoftExtended a, SoftExtended b) {
  if (IsNan(a) || IsNan(b)) return PropagateNan(a, b);
  const bool negative = SignBit(a) != SignBit(b);
  if (IsInf(a) || IsInf(b)) return IsZero(a) || IsZero(b) ? DefaultNan() : Infinity(negative);
  if (IsZero(a) || IsZero(b)) return Zero(negative);
  const Finite x = Normalized(Unpack(a));
  const Finite y = Normalized(Unpack(b));
  // The value is the product × 2^(ex + ey − 2·kExtendedExponentBias − 126); moved up to bit 127
  // and its top word taken as the significand, it leaves the exponent
  // ex + ey − kExtendedExponentBias + top.
  const SignificandProduct product = ProductOfSignificands(x.significand, y.significand);
  return RoundAndPack(negative, x.exponent + y.exponent - kExtendedExponentBias + product.top,
                      product.significand, product.rest);
}

SoftExtended soft_extended_detail::Quotient(SoftExtended a, SoftExtended b) {
  if (IsNan(a) || IsNan(b)) return PropagateNan(a, b);
  const bool negative = SignBit(a) != SignBit(b);
  if (IsInf(a)) return IsInf(b) ? DefaultNan() : Infinity(negative);
  if (IsInf(b)) return Zero(negative);
  if (IsZero(b)) return IsZero(a) ? DefaultNan() : Infinity(negative);
  if (IsZero(a)) return Zero(negative);
  const Finite x = Normalized(Unpack(a));
  const Finite y = Normalized(Unpack(b));
  // The quotient's first bit is always 1: with x.s >= y.s it stands for 1 and leaves x.s − y.s,
  // otherwise (x.s/y.s in (1/2, 1)) it stands for 1/2 and leaves 2·x.s − y.s. Either remainder
  // is below y.s, so 64 more quotient bits come from one 128-by-64 division.
  const bool atLeastOne = x.significand >= y.significand;
  const std::uint64_t remainder =
      atLeastOne ? x.significand - y.significand : 2 * x.significand - y.significand;
  const WordQuotient q = DivideWide(remainder, y.significand);
  const std::uint64_t low = q.quotient;
  const bool inexact = q.remainder != 0;
  // x/y is 1.low × 2^(ex − ey), or half that: of the 65 bits 1.low the top 64 are the
  // significand, and the last one leads rest.
  return RoundAndPack(negative,
                      x.exponent - y.exponent + kExtendedExponentBias - (atLeastOne ? 0 : 1),
                      kExtendedIntegerBit | (low >> 1), (low << 63) | (inexact ? 1 : 0));
}

// The general load: the inline path takes the normal doubles, but this one gives every double
// its value.
SoftExtended SoftExtended::FromDoubleNotNormal(std::uint64_t bits) {
  const bool negative = (bits >> 63) != 0;
  const int field = static_cast<int>(bits >> kDoubleFractionBits) & kDoubleSpecialExponent;
  const std::uint64_t fraction = bits & kDoubleFractionMask;
  if (field == kDoubleSpecialExponent) {
    return fraction == 0 ? Infinity(negative)
                         : Pack(negative, kExtendedExponentMask,
                                kExtendedIntegerBit | kQuietBit | (fraction << kDroppedInDouble));
  }
  if (field == 0) {
    // A double denormal is fraction × 2^(1 − 1023 − 52); normalised it fits the wider exponent.
    if (fraction == 0) return Zero(negative);
    const int shift = std::countl_zero(fraction);
    return Pack(
        negative,
        kExtendedExponentBias + 63 - shift - (kDoubleExponentBias + kDoubleFractionBits - 1),
        fraction << shift);
  }
  return Pack(negative, field - kDoubleExponentBias + kExtendedExponentBias,
              kExtendedIntegerBit | (fraction << kDroppedInDouble));
}

// The general store: the inline path takes the values in the double's normal range, but this
// one stores every value.
double SoftExtended::ToDoubleNotNormal(SoftExtended value) {
  const std::uint64_t sign = SignBit(value) ? std::uint64_t{1} << 63 : 0;
  const std::uint64_t infinity = std::uint64_t{kDoubleSpecialExponent} << kDoubleFractionBits;
  if (IsNan(value)) {
    // The payload's top 51 bits, and the quiet bit.
    return std::bit_cast<double>(sign | infinity | kDoubleQuietBit |
                                 ((value.Significand() >> kDroppedInDouble) & kDoubleFractionMask));
  }
  if (IsInf(value)) return std::bit_cast<double>(sign | infinity);
  if (value.Significand() == 0) return std::bit_cast<double>(sign);

  const Finite x = Normalized(Unpack(value));
  int field = x.exponent - kExtendedExponentBias +
              kDoubleExponentBias;  // the double exponent field of the integer bit
  if (field >= kDoubleSpecialExponent) return std::bit_cast<double>(sign | infinity);
  // Keep 53 bits, or fewer below the double normal range, where the grid is that of field 1.
  int shift = kDroppedInDouble;
  if (field < 1) {
    shift += 1 - field;
    field = 1;
  }
  std::uint64_t kept = 0;
  std::uint64_t rest = 0;  // the dropped bits at the top of the word
  if (shift < 64) {
    kept = x.significand >> shift;
    rest = x.significand << (64 - shift);
  } else if (shift == 64) {
    rest = x.significand;
  } else {
    rest = 1;  // below half of the smallest denormal: only the sticky bit is left
  }
  kept += RoundingIncrement(kept, rest);
  // kept carries its integer bit at bit 52 (or none for a denormal), so adding it to the field
  // shifted down by one gives the encoding; a carry out of the significand steps the exponent
  // up, into infinity at the top and into the smallest normal from the largest denormal.
  return std::bit_cast<double>(
      sign | ((static_cast<std::uint64_t>(field - 1) << kDoubleFractionBits) + kept));
}

bool operator==(SoftExtended a, SoftExtended b) {
  if (IsNan(a) || IsNan(b)) return false;
  if (IsZero(a) && IsZero(b)) return true;
  return a.SignAndExponent() == b.SignAndExponent() && a.Significand() == b.Significand();
}

std::partial_ordering operator<=>(SoftExtended a, SoftExtended b) {
  if (IsNan(a) || IsNan(b)) return std::partial_ordering::unordered;
  if (IsZero(a) && IsZero(b)) return std::partial_ordering::equivalent;
  if (SignBit(a) != SignBit(b)) {
    return SignBit(a) ? std::partial_ordering::less : std::partial_ordering::greater;
  }
  // Of canonical encodings, the magnitudes order as (exponent, significand) do, with field 0
  // read as field 1.
  const Finite x = Unpack(a);
  const Finite y = Unpack(b);
  if (x.exponent == y.exponent && x.significand == y.significand) {
    return std::partial_ordering::equivalent;
  }
  const bool smaller =
      x.exponent != y.exponent ? x.exponent < y.exponent : x.significand < y.significand;
  return smaller != x.negative ? std::partial_ordering::less : std::partial_ordering::greater;
}

}  // namespace console

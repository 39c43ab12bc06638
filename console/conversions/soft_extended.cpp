// The x87 extended format in integer arithmetic. Nothing here uses the floating-point unit: a
// double is taken apart and put together through its bits.
//
// Every finite result is formed exactly, or exactly enough to round it once: a significand with
// its integer bit set and a word `rest` that holds the bits below its last place, with every
// further nonzero bit ORed into rest's lowest bit (the sticky bit). RoundAndPack then rounds to
// nearest with ties to even, at the denormal grid when the result is tiny.
#include "console/conversions/soft_extended.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

namespace console {

namespace {

using Wide = unsigned __int128;

constexpr int kBias = SoftExtended::kExponentBias;
constexpr int kSpecialExponent = SoftExtended::kSpecialExponent;  // also the exponent's mask
using soft_extended_format::kDoubleBias;
using soft_extended_format::kDoubleFractionBits;
using soft_extended_format::kDoubleSpecialExponent;
using soft_extended_format::kDroppedInDouble;
using soft_extended_format::kIntegerBit;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;  // rest == kHalf: exactly halfway

constexpr std::uint64_t kDoubleFractionMask = (std::uint64_t{1} << kDoubleFractionBits) - 1;
constexpr std::uint64_t kDoubleQuietBit = std::uint64_t{1} << (kDoubleFractionBits - 1);

SoftExtended Pack(bool negative, int exponentField, std::uint64_t significand) {
  return SoftExtended::FromBits(
      static_cast<std::uint16_t>((negative ? SoftExtended::kSignBit : 0) | exponentField),
      significand);
}

SoftExtended Zero(bool negative) { return Pack(negative, 0, 0); }
SoftExtended Infinity(bool negative) { return Pack(negative, kSpecialExponent, kIntegerBit); }

// What the x87 makes of an invalid operation on operands that are not NaNs: the "real
// indefinite", a quiet NaN with the sign set and no payload.
SoftExtended DefaultNan() { return Pack(true, kSpecialExponent, kIntegerBit | kQuietBit); }

bool IsZero(SoftExtended x) {
  return (x.SignAndExponent() & kSpecialExponent) == 0 && x.Significand() == 0;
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

// A finite operand: value = significand × 2^(exponent − kBias − 63). Field 0 (zero and the
// denormals) has the scale of field 1 and no integer bit.
struct Finite {
  bool negative;
  int exponent;
  std::uint64_t significand;
};

Finite Unpack(SoftExtended x, bool negate = false) {
  const int field = x.SignAndExponent() & kSpecialExponent;
  return {SignBit(x) != negate, field == 0 ? 1 : field, x.Significand()};
}

// Moves a denormal's leading bit up to the integer bit; its exponent goes to 0 or below.
Finite Normalized(Finite x) {
  const int shift = std::countl_zero(x.significand);
  return {x.negative, x.exponent - shift, x.significand << shift};
}

// value >> shift, with the lowest bit set when any bit shifted out was set.
Wide ShiftRightSticky(Wide value, int shift) {
  if (shift >= 128) return value != 0 ? 1 : 0;
  const Wide lost = value & ((Wide{1} << shift) - 1);
  return (value >> shift) | static_cast<Wide>(lost != 0);
}

int CountLeadingZeros(Wide value) {
  const auto high = static_cast<std::uint64_t>(value >> 64);
  return high != 0 ? std::countl_zero(high)
                   : 64 + std::countl_zero(static_cast<std::uint64_t>(value));
}

// The quotient and remainder of high × 2^64 divided by d, for high < d, so that the quotient
// fits a word: one instruction where the processor divides 128 bits by 64, the compiler's wide
// division elsewhere.
struct WordQuotient {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

WordQuotient DivideWide(std::uint64_t high, std::uint64_t d) {
#if defined(__x86_64__)
  std::uint64_t quotient = 0;
  std::uint64_t remainder = 0;
  __asm__("divq %[d]"
          : "=a"(quotient), "=d"(remainder)
          : "a"(std::uint64_t{0}), "d"(high), [d] "rm"(d));
  return {quotient, remainder};
#else
  const Wide numerator = Wide{high} << 64;
  return {static_cast<std::uint64_t>(numerator / d), static_cast<std::uint64_t>(numerator % d)};
#endif
}

// The divisors that the conversions meet most are powers of ten: the exactly held ones, 10^0 to
// 10^27 (5^27 < 2^63), have each a binary exponent of its own, below 90. For those the table
// holds, by exponent, the significand and the reciprocal floor((2^128 − 1) / d) − 2^64, with
// which a division of two words by d takes two products and a correction (Möller and Granlund,
// "Improved division by invariant integers"). A table slot without a power holds significand 0,
// which no normal divisor has.
struct PowerDivisor {
  std::uint64_t significand = 0;
  std::uint64_t reciprocal = 0;
};

constexpr int kExactPowersOfTen = 28;
constexpr int kPowerDivisorExponents = 90;  // 10^27 < 2^90

constexpr std::array<PowerDivisor, kPowerDivisorExponents> MakePowerDivisors() {
  std::array<PowerDivisor, kPowerDivisorExponents> table{};
  std::uint64_t fivePower = 1;
  for (int k = 0; k < kExactPowersOfTen; ++k) {
    // 10^k = 5^k × 2^k: 5^k normalised is the significand, and its leading bit's place plus k
    // the exponent.
    const int shift = std::countl_zero(fivePower);
    const std::uint64_t d = fivePower << shift;
    table[63 - shift + k] = {d, static_cast<std::uint64_t>(~Wide{0} / d)};
    fivePower *= 5;
  }
  return table;
}

constexpr std::array<PowerDivisor, kPowerDivisorExponents> kPowerDivisors = MakePowerDivisors();

// The quotient and remainder of high × 2^64 divided by d, for high < d, when d with the
// exponent field `field` is a power of ten of the table; false for any other divisor.
bool DivideByPowerOfTen(std::uint64_t high, int field, std::uint64_t d, WordQuotient& result) {
  const auto exponent = static_cast<unsigned>(field - kBias);
  if (exponent >= kPowerDivisorExponents || kPowerDivisors[exponent].significand != d) {
    return false;
  }
  // The estimate (reciprocal × high + (high + 1) × 2^64) / 2^64 is the quotient or one above
  // it, exceptionally one below; the remainder it leaves tells which.
  const Wide estimate = Wide{kPowerDivisors[exponent].reciprocal} * high + (Wide{high + 1} << 64);
  std::uint64_t quotient = static_cast<std::uint64_t>(estimate >> 64);
  std::uint64_t remainder = 0 - quotient * d;
  if (remainder > static_cast<std::uint64_t>(estimate)) {
    --quotient;
    remainder += d;
  }
  if (remainder >= d) {
    ++quotient;
    remainder -= d;
  }
  result = {quotient, remainder};
  return true;
}

// 1 when `kept`, followed by the dropped bits `rest` at the top of a word, rounds up to nearest
// with ties to even: rest above half, or exactly half with kept odd; else 0.
std::uint64_t RoundingIncrement(std::uint64_t kept, std::uint64_t rest) {
  return static_cast<std::uint64_t>(rest > kHalf - (kept & 1));
}

// Rounds (significand + rest / 2^64) × 2^(exponent − kBias − 63), the integer bit of
// significand set, to nearest with ties to even. The exponent may lie outside the field.
SoftExtended RoundAndPack(bool negative, int exponent, std::uint64_t significand,
                          std::uint64_t rest) {
  if (exponent >= kSpecialExponent) return Infinity(negative);
  if (exponent < 1) {
    // Tiny: the denormal grid has the spacing of exponent 1, so the significand moves right by
    // 1 − exponent and every bit shifted out of rest joins the sticky bit.
    const Wide wide = ShiftRightSticky((Wide{significand} << 64) | rest, 1 - exponent);
    significand = static_cast<std::uint64_t>(wide >> 64);
    rest = static_cast<std::uint64_t>(wide);
    exponent = 0;
  }
  const std::uint64_t up = RoundingIncrement(significand, rest);
  significand += up;
  if (significand < up) {
    // A carry out of the top: 2^64 is 2^63 one exponent up, at the top of the range infinity.
    significand = kIntegerBit;
    ++exponent;
  } else if (exponent == 0 && significand == kIntegerBit) {
    exponent = 1;  // the largest denormal rounded up to the smallest normal
  }
  return Pack(negative, exponent, significand);
}

// a + b, with b's sign flipped for a subtraction; a NaN operand keeps its own sign.
[[gnu::noinline]] SoftExtended Sum(SoftExtended a, SoftExtended b, bool negateB) {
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
  // kept, only tells a rest above half from one exactly at half. The operands then add as
  // signed numbers below 2^127, which cannot overflow.
  const int exponent = std::max(x.exponent, y.exponent);
  // Below 2^126, a shift by 127 leaves only the sticky bit, as any longer shift would.
  const auto align = [exponent](Finite f) {
    return ShiftRightSticky(Wide{f.significand} << 62, std::min(exponent - f.exponent, 127));
  };
  const Wide alignedX = align(x);
  const Wide alignedY = align(y);
  const auto withSign = [](Wide value, bool negative) {
    const Wide mask = -static_cast<Wide>(negative);  // all ones: ~value + 1 = −value
    return (value ^ mask) - mask;
  };
  const Wide signedSum = withSign(alignedX, x.negative) + withSign(alignedY, y.negative);
  // An exact zero is +0 under rounding to nearest, except (−0) + (−0).
  if (signedSum == 0) return Zero(x.negative && y.negative);
  const bool negative = (signedSum >> 127) != 0;
  Wide sum = withSign(signedSum, negative);
  const int shift = CountLeadingZeros(sum);
  // The analyzer loses track of the 128-bit value through the negation above; sum is set.
  sum <<= shift;  // NOLINT(clang-analyzer-core.uninitialized.Assign)
  // The integer bit was at 125: a leading bit now at 127 means the exponent + 2 − shift.
  return RoundAndPack(negative, exponent + 2 - shift, static_cast<std::uint64_t>(sum >> 64),
                      static_cast<std::uint64_t>(sum));
}

[[gnu::noinline]] SoftExtended Product(SoftExtended a, SoftExtended b) {
  if (IsNan(a) || IsNan(b)) return PropagateNan(a, b);
  const bool negative = SignBit(a) != SignBit(b);
  if (IsInf(a) || IsInf(b)) return IsZero(a) || IsZero(b) ? DefaultNan() : Infinity(negative);
  if (IsZero(a) || IsZero(b)) return Zero(negative);
  const Finite x = Normalized(Unpack(a));
  const Finite y = Normalized(Unpack(b));
  // Two significands in [2^63, 2^64) give a product in [2^126, 2^128).
  Wide product = Wide{x.significand} * y.significand;
  const int shift = (product >> 127) != 0 ? 0 : 1;
  product <<= shift;
  // The value is product × 2^(ex + ey − 2·kBias − 126 − shift); taking its top word as the
  // significand leaves the exponent ex + ey − kBias + 1 − shift.
  return RoundAndPack(negative, x.exponent + y.exponent - kBias + 1 - shift,
                      static_cast<std::uint64_t>(product >> 64),
                      static_cast<std::uint64_t>(product));
}

[[gnu::noinline]] SoftExtended Quotient(SoftExtended a, SoftExtended b) {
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
  return RoundAndPack(negative, x.exponent - y.exponent + kBias - (atLeastOne ? 0 : 1),
                      kIntegerBit | (low >> 1), (low << 63) | (inexact ? 1 : 0));
}

// The fast paths: both operands normal and the result, before rounding, normal too, so that it
// rounds at the 64th bit, and a carry out of the significand at the top of the range gives the
// encoding of infinity by itself. Anything else (zeros, denormals, infinities, NaNs, a result
// that may be tiny) goes the general way above. A normal operand has an exponent field from 1
// to 0x7FFE, and then, being canonical, its integer bit set.
bool BothNormal(int fieldA, int fieldB) {
  return static_cast<unsigned>(fieldA - 1) < kSpecialExponent - 1 &&
         static_cast<unsigned>(fieldB - 1) < kSpecialExponent - 1;
}

bool NormalField(int field) { return static_cast<unsigned>(field - 1) < kSpecialExponent - 1; }

// A normal result, its significand (integer bit set) plus `up`, 0 or 1, to round it.
SoftExtended RoundedUp(bool negative, int exponent, std::uint64_t significand, std::uint64_t up) {
  significand += up;
  if (significand < up) {
    significand = kIntegerBit;  // 2^64 is 2^63 one exponent up; past 0x7FFE that is infinity
    ++exponent;
  }
  return Pack(negative, exponent, significand);
}

// A normal result: significand with its integer bit set, rest the bits below its last place.
SoftExtended RoundNormal(bool negative, int exponent, std::uint64_t significand,
                         std::uint64_t rest) {
  return RoundedUp(negative, exponent, significand, RoundingIncrement(significand, rest));
}

int Field(SoftExtended x) { return x.SignAndExponent() & kSpecialExponent; }

// a + b of two normal operands whose exponents differ by less than 64, b's sign flipped for a
// subtraction: the larger magnitude's significand in one word, the other's moved right by the
// gap into a high word and the low word of the bits it shifts out, so that the sum or
// difference is exact in two words. A sum may carry out of the top: one place right, the bit
// that falls off kept as sticky. A difference of a larger magnitude minus a smaller may lose
// its leading bit: by one place for a gap of 2 or more, where one place left restores it, and
// by any number of places for a gap of 0 or 1. Any other operands, and a result outside the
// normal range, take the general sum.
[[gnu::always_inline]] inline SoftExtended FastSum(SoftExtended a, SoftExtended b, bool negateB) {
  int fieldA = Field(a);
  int fieldB = Field(b);
  if (!BothNormal(fieldA, fieldB)) return Sum(a, b, negateB);
  std::uint64_t sa = a.Significand();
  std::uint64_t sb = b.Significand();
  bool negative = SignBit(a);
  const bool subtract = (SignBit(b) != negateB) != negative;
  if (fieldA < fieldB || (fieldA == fieldB && sa < sb)) {
    std::swap(fieldA, fieldB);
    std::swap(sa, sb);
    negative = negative != subtract;  // b's own sign, flipped for a subtraction
  }
  const int gap = fieldA - fieldB;
  if (gap >= 64) return Sum(a, b, negateB);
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
      significand = kIntegerBit | (significand >> 1);
      ++exponent;
    }
  } else {
    rest = 0 - low;
    significand = sa - high - static_cast<std::uint64_t>(low != 0);
    if (significand < kIntegerBit) {
      if (gap >= 2) {
        significand = (significand << 1) | (rest >> 63);
        rest <<= 1;
        --exponent;
      } else {
        Wide difference = (Wide{significand} << 64) | rest;
        if (difference == 0) return Zero(false);  // x − x is +0 under rounding to nearest
        const int shift = CountLeadingZeros(difference);
        difference <<= shift;
        significand = static_cast<std::uint64_t>(difference >> 64);
        rest = static_cast<std::uint64_t>(difference);
        exponent -= shift;
      }
    }
  }
  if (!NormalField(exponent)) return Sum(a, b, negateB);
  return RoundNormal(negative, exponent, significand, rest);
}

}  // namespace

// The general load: the inline path takes the normal doubles, but this one gives every double
// its value.
SoftExtended SoftExtended::FromDoubleNotNormal(std::uint64_t bits) {
  const bool negative = (bits >> 63) != 0;
  const int field = static_cast<int>(bits >> kDoubleFractionBits) & kDoubleSpecialExponent;
  const std::uint64_t fraction = bits & kDoubleFractionMask;
  if (field == kDoubleSpecialExponent) {
    return fraction == 0 ? Infinity(negative)
                         : Pack(negative, kSpecialExponent,
                                kIntegerBit | kQuietBit | (fraction << kDroppedInDouble));
  }
  if (field == 0) {
    // A double denormal is fraction × 2^(1 − 1023 − 52); normalised it fits the wider exponent.
    if (fraction == 0) return Zero(negative);
    const int shift = std::countl_zero(fraction);
    return Pack(negative, kBias + 63 - shift - (kDoubleBias + kDoubleFractionBits - 1),
                fraction << shift);
  }
  return Pack(negative, field - kDoubleBias + kBias, kIntegerBit | (fraction << kDroppedInDouble));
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
  int field = x.exponent - kBias + kDoubleBias;  // the double exponent field of the integer bit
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

SoftExtended operator+(SoftExtended a, SoftExtended b) { return FastSum(a, b, false); }

SoftExtended operator-(SoftExtended a, SoftExtended b) { return FastSum(a, b, true); }

SoftExtended operator*(SoftExtended a, SoftExtended b) {
  const int fieldA = Field(a);
  const int fieldB = Field(b);
  if (BothNormal(fieldA, fieldB)) {
    // Two significands in [2^63, 2^64) give a product in [2^126, 2^128), moved up to bit 127.
    Wide product = Wide{a.Significand()} * b.Significand();
    const int top = static_cast<int>(product >> 127);
    product <<= 1 - top;
    const int exponent = fieldA + fieldB - kBias + top;
    if (NormalField(exponent)) {
      return RoundNormal(SignBit(a) != SignBit(b), exponent,
                         static_cast<std::uint64_t>(product >> 64),
                         static_cast<std::uint64_t>(product));
    }
  }
  return Product(a, b);
}

SoftExtended operator/(SoftExtended a, SoftExtended b) {
  const int fieldA = Field(a);
  const int fieldB = Field(b);
  if (BothNormal(fieldA, fieldB)) {
    // As in the general quotient: the first bit is 1, and the remainder that it leaves, below
    // b's significand, gives 64 more bits in one division of two words by one.
    const std::uint64_t sa = a.Significand();
    const std::uint64_t sb = b.Significand();
    const bool atLeastOne = sa >= sb;
    const int exponent = fieldA - fieldB + kBias - (atLeastOne ? 0 : 1);
    if (NormalField(exponent)) {
      const std::uint64_t remainder = atLeastOne ? sa - sb : 2 * sa - sb;
      WordQuotient q;
      if (!DivideByPowerOfTen(remainder, fieldB, sb, q)) q = DivideWide(remainder, sb);
      // Of the 65 bits 1.q the top 64 are the significand; the last one is the rounding bit,
      // and the remainder the sticky bit below it.
      return RoundedUp(
          SignBit(a) != SignBit(b), exponent, kIntegerBit | (q.quotient >> 1),
          q.quotient & ((q.quotient >> 1) | static_cast<std::uint64_t>(q.remainder != 0)) & 1);
    }
  }
  return Quotient(a, b);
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

// The x87 extended format computed in integer arithmetic, for targets whose long double is some
// other format. A value is a sign, a 15-bit exponent biased by 16383 and a 64-bit significand
// with an explicit integer bit, exactly as the x87 keeps it in its registers.
//
// Every operation gives the x87's result bit for bit under a 64-bit precision control, rounding
// to nearest with ties to even and all exceptions masked: an overflow gives infinity, an invalid
// operation (∞ − ∞, 0 × ∞, 0 ÷ 0, ∞ ÷ ∞) the x87's default NaN, a division of a finite nonzero
// value by zero infinity, and a tiny result a denormal or zero rounded at the denormal's
// precision. Operands are taken to be canonical encodings: unnormals, pseudo-NaNs and
// pseudo-infinities, which the x87 rejects as invalid, are not given a meaning here.
//
// The type is meant to stand where long double stands in the conversions: x * y + z, v * 10,
// v + digit, -v, b == 0 and static_cast<double>(v) all read as they do with long double.
#pragma once

#include <bit>
#include <cfloat>
#include <compare>
#include <concepts>
#include <cstdint>

namespace console {

// The fields of the two formats that the inline paths below need; the software type's code out
// of line uses the same.
namespace soft_extended_detail {
inline constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
// double: 52 stored fraction bits under an 11-bit exponent field biased by 1023, all ones for
// the infinities and NaNs; a store to double drops the lowest 11 bits of the significand.
inline constexpr int kDoubleFractionBits = 52;
inline constexpr int kDoubleBias = 1023;
inline constexpr int kDoubleSpecialExponent = 0x7FF;
inline constexpr int kDroppedInDouble = 63 - kDoubleFractionBits;
}  // namespace soft_extended_detail

class SoftExtended {
 public:
  // Positive zero.
  constexpr SoftExtended() = default;

  // Exact, as the x87 loads a 64-bit integer; constant, so that v * 10 costs one product.
  template <std::signed_integral T>
  constexpr SoftExtended(T value) : SoftExtended(FromInt64(value)) {}
  template <std::unsigned_integral T>
  constexpr SoftExtended(T value) : SoftExtended(FromUint64(value)) {}

  // Exact, as the x87 loads a double: denormals normalised, a NaN made quiet with its payload
  // kept at the top of the significand. A normal double, the common case, is rebiased here and
  // its fraction put under the integer bit; zeros, denormals, infinities and NaNs are loaded out
  // of line.
  SoftExtended(double value) {
    using namespace soft_extended_detail;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto field = static_cast<std::uint32_t>(bits >> kDoubleFractionBits) &
                       static_cast<std::uint32_t>(kDoubleSpecialExponent);
    if (field - 1 < kDoubleSpecialExponent - 1) {
      significand_ = (bits << kDroppedInDouble) | kIntegerBit;
      signAndExponent_ = static_cast<std::uint16_t>(((bits >> 48) & kSignBit) |
                                                    (field + kExponentBias - kDoubleBias));
    } else {
      *this = FromDoubleNotNormal(bits);
    }
  }

  // Mixing with the hardware's long double would go through double and lose bits unseen.
  SoftExtended(long double) = delete;

  // Rounded to double as the x87 stores one: to nearest with ties to even, to a double denormal
  // or zero below the double normal range, to infinity beyond it; a NaN keeps its sign and the
  // top of its payload and is quiet. The common case is rounded inline (ToFiniteDouble below);
  // anything else is stored out of line.
  explicit operator double() const {
    double stored;
    if (ToFiniteDouble(*this, stored)) return stored;
    return ToDoubleNotNormal(*this);
  }

  // The store to double of a value in the double's normal range below its top binade, which
  // gives a normal double, never infinity, into `stored`: the 11 bits that a double lacks
  // decide, and a carry out of the fraction steps the exponent up. False for any other value,
  // `stored` left as it is.
  friend bool ToFiniteDouble(SoftExtended x, double& stored) {
    using namespace soft_extended_detail;
    const std::uint32_t field = x.signAndExponent_ & kSpecialExponent;
    constexpr std::uint32_t kRebias = kExponentBias - kDoubleBias;
    if (field - kRebias - 1 >= kDoubleSpecialExponent - 2) return false;
    const std::uint64_t kept = x.significand_ >> kDroppedInDouble;
    constexpr std::uint64_t kDroppedMask = (std::uint64_t{1} << kDroppedInDouble) - 1;
    constexpr std::uint64_t kDroppedHalf = std::uint64_t{1} << (kDroppedInDouble - 1);
    // Up when the dropped bits exceed half, or are exactly half with kept odd.
    const auto up =
        static_cast<std::uint64_t>(((x.significand_ & kDroppedMask) + (kept & 1)) > kDroppedHalf);
    // kept carries the integer bit at bit 52, which adds one to the field below it.
    const std::uint64_t magnitude =
        (static_cast<std::uint64_t>(field - kRebias - 1) << kDoubleFractionBits) + kept + up;
    stored = std::bit_cast<double>(
        (static_cast<std::uint64_t>(x.signAndExponent_ & kSignBit) << 48) | magnitude);
    return true;
  }

  // The fields of signAndExponent; the exponent field all ones holds the infinities and NaNs.
  static constexpr std::uint16_t kSignBit = 0x8000;
  static constexpr std::uint16_t kSpecialExponent = 0x7FFF;
  static constexpr int kExponentBias = 16383;

  static constexpr SoftExtended FromBits(std::uint16_t signAndExponent, std::uint64_t significand) {
    SoftExtended x;
    x.signAndExponent_ = signAndExponent;
    x.significand_ = significand;
    return x;
  }
  constexpr std::uint16_t SignAndExponent() const { return signAndExponent_; }
  constexpr std::uint64_t Significand() const { return significand_; }

  // Inline for the common case, below the class.
  friend SoftExtended operator+(SoftExtended a, SoftExtended b);
  friend SoftExtended operator-(SoftExtended a, SoftExtended b);
  friend SoftExtended operator*(SoftExtended a, SoftExtended b);
  friend SoftExtended operator/(SoftExtended a, SoftExtended b);
  // Flips the sign only, of a NaN too, as the x87's change of sign does.
  friend constexpr SoftExtended operator-(SoftExtended x) {
    x.signAndExponent_ ^= kSignBit;
    return x;
  }

  SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
  SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
  SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
  SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }

  // IEEE comparisons: a NaN is unordered with everything, itself included, and −0 equals +0.
  friend bool operator==(SoftExtended a, SoftExtended b);
  friend std::partial_ordering operator<=>(SoftExtended a, SoftExtended b);

  friend constexpr bool IsNan(SoftExtended x) {
    return x.ExponentField() == kSpecialExponent && (x.significand_ << 1) != 0;
  }
  friend constexpr bool IsInf(SoftExtended x) {
    return x.ExponentField() == kSpecialExponent && (x.significand_ << 1) == 0;
  }
  friend constexpr bool IsFinite(SoftExtended x) { return x.ExponentField() != kSpecialExponent; }
  friend constexpr bool SignBit(SoftExtended x) { return (x.signAndExponent_ & kSignBit) != 0; }
  friend constexpr SoftExtended Magnitude(SoftExtended x) {
    x.signAndExponent_ &= static_cast<std::uint16_t>(~kSignBit);
    return x;
  }

 private:
  // The leading one moves up to the integer bit: value = (value << shift) × 2^(63 − shift − 63).
  static constexpr SoftExtended FromUint64(std::uint64_t value) {
    if (value == 0) return SoftExtended();
    const int shift = std::countl_zero(value);
    return FromBits(static_cast<std::uint16_t>(kExponentBias + 63 - shift), value << shift);
  }
  // The magnitude in unsigned arithmetic, so that -2^63 has one too; the sign goes on after.
  static constexpr SoftExtended FromInt64(std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    SoftExtended x = FromUint64(value < 0 ? std::uint64_t{0} - bits : bits);
    x.signAndExponent_ |= static_cast<std::uint16_t>((bits >> 63) << 15);
    return x;
  }

  constexpr std::uint16_t ExponentField() const { return signAndExponent_ & kSpecialExponent; }

  // The loads and stores that the inline paths above leave out: zeros, denormals, infinities
  // and NaNs, and values outside the double's normal range.
  static SoftExtended FromDoubleNotNormal(std::uint64_t bits);
  static double ToDoubleNotNormal(SoftExtended value);

  // The order of the x87's ten bytes in memory: significand first, sign and exponent after it.
  std::uint64_t significand_ = 0;
  std::uint16_t signAndExponent_ = 0;
};

// The arithmetic's common case, inline: both operands normal and the result, before rounding,
// normal too, so that it rounds at the 64th bit, and a carry out of the significand at the top
// of the range gives the encoding of infinity by itself. Anything else (zeros, denormals,
// infinities, NaNs, a result that may be tiny) takes the general operation out of line. A normal
// operand has an exponent field from 1 to 0x7FFE, and then, being canonical, its integer bit set.
namespace soft_extended_detail {

// The compiler's 128-bit integer: GCC and Clang have it for 64-bit targets, and Clang for
// WebAssembly; GCC has none for 32-bit x86, where the x87 is the extended format and this type
// is not built.
#if !defined(__SIZEOF_INT128__)
#error "the software extended type needs the compiler's 128-bit integer (unsigned __int128)"
#endif
using Wide = unsigned __int128;

inline constexpr int kBias = SoftExtended::kExponentBias;
inline constexpr int kSpecialExponent = SoftExtended::kSpecialExponent;  // also its mask
inline constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;           // a rest of exactly half

// The general operations, for every operand; b's sign is flipped in the sum for a subtraction.
SoftExtended Sum(SoftExtended a, SoftExtended b, bool negateB);
SoftExtended Product(SoftExtended a, SoftExtended b);
SoftExtended Quotient(SoftExtended a, SoftExtended b);

constexpr int Field(SoftExtended x) { return x.SignAndExponent() & kSpecialExponent; }

constexpr bool NormalField(int field) {
  return static_cast<unsigned>(field - 1) < kSpecialExponent - 1;
}

constexpr SoftExtended Pack(bool negative, int exponentField, std::uint64_t significand) {
  return SoftExtended::FromBits(
      static_cast<std::uint16_t>((negative ? SoftExtended::kSignBit : 0) | exponentField),
      significand);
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
    significand = kIntegerBit;  // 2^64 is 2^63 one exponent up; past 0x7FFE that is infinity
    ++exponent;
  }
  return Pack(negative, exponent, significand);
}

// A normal result: significand with its integer bit set, rest the bits below its last place.
constexpr SoftExtended RoundNormal(bool negative, int exponent, std::uint64_t significand,
                                   std::uint64_t rest) {
  return RoundedUp(negative, exponent, significand, RoundingIncrement(significand, rest));
}

constexpr int CountLeadingZeros(Wide value) {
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

inline WordQuotient DivideWide(std::uint64_t high, std::uint64_t d) {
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
// 10^27 (5^27 < 2^63), have each a binary exponent of its own, below 90. 10^k = 5^k × 2^k, so
// its significand is 5^k moved up to the integer bit, and its exponent the place of 5^k's
// leading bit plus k. With the significand d goes the reciprocal floor((2^128 − 1) / d) − 2^64,
// with which a division of two words by d takes two products and a correction (Möller and
// Granlund, "Improved division by invariant integers").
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
    table.byK[k] = {d, static_cast<std::uint64_t>(~Wide{0} / d)};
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
  // it, exceptionally one below; the remainder it leaves tells which.
  const Wide estimate = Wide{reciprocal} * high + (Wide{high + 1} << 64);
  auto quotient = static_cast<std::uint64_t>(estimate >> 64);
  std::uint64_t remainder = 0 - quotient * d;
  if (remainder > static_cast<std::uint64_t>(estimate)) {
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
  const auto exponent = static_cast<unsigned>(field - kBias);
  if (exponent >= kPowerDivisorExponents || kPowerDivisors.byExponent[exponent].significand != d) {
    return false;
  }
  result = DivideByReciprocal(high, d, kPowerDivisors.byExponent[exponent].reciprocal);
  return true;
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
  return {kIntegerBit | (q.quotient >> 1),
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
        if (difference == 0) return SoftExtended();  // x − x is +0 under rounding to nearest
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

[[gnu::always_inline]] inline SoftExtended operator/(SoftExtended a, SoftExtended b) {
  using namespace soft_extended_detail;
  const int fieldA = Field(a);
  const int fieldB = Field(b);
  if (NormalField(fieldA) && NormalField(fieldB)) {
    const std::uint64_t sb = b.Significand();
    const int exponent = fieldA - fieldB + kBias - (a.Significand() >= sb ? 0 : 1);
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

// Operations whose operands are known to be of a kind, fused so that the general operation's
// tests of its operands are left out; each gives what the x87 gives for the same operands
// loaded and combined.

// An integer 0 < m < 2^64 with a sign, exact: its leading one moved up to the integer bit.
[[gnu::always_inline]] inline SoftExtended SignedInteger(std::uint64_t m, bool negative) {
  using namespace soft_extended_detail;
  const int shift = std::countl_zero(m);
  return Pack(negative, kBias + 63 - shift, m << shift);
}

// ±m × 10^k and ±m ÷ 10^k, for 0 < m < 2^64 and 0 <= k < kExactPowersOfTen, where both the
// integer and the power are exact: the exact product or quotient rounded once. Neither leaves
// the normal range.
[[gnu::always_inline]] inline SoftExtended IntegerTimesPowerOfTen(std::uint64_t m, bool negative,
                                                                  int k) {
  using namespace soft_extended_detail;
  const int shift = std::countl_zero(m);
  // Two significands in [2^63, 2^64) give a product in [2^126, 2^128), moved up to bit 127.
  Wide product = Wide{m << shift} * kPowerDivisors.byK[k].significand;
  const int top = static_cast<int>(product >> 127);
  product <<= 1 - top;
  return RoundNormal(negative, kBias + 63 - shift + kPowerDivisors.exponentOfK[k] + top,
                     static_cast<std::uint64_t>(product >> 64),
                     static_cast<std::uint64_t>(product));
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
  return RoundedUp(negative, kBias + 63 - shift - kPowerDivisors.exponentOfK[k] - q.halved,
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
// rounded instead.
[[gnu::always_inline]] inline bool SumOfDoubles(double a, double b, SoftExtended& sum) {
  using namespace soft_extended_detail;
  static_assert(FLT_EVAL_METHOD == 0 || FLT_EVAL_METHOD == 1,
                "double operations must round to double");
  // The double exponent fields of s for which 2^(63 − exponent) is a normal double.
  constexpr int kLowestField = 63;
  constexpr int kScaleField = kDoubleBias + 63 + kDoubleBias;  // 2^(63 − (field − 1023))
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
  const std::uint64_t kept = (bits << kDroppedInDouble) | kIntegerBit;
  std::uint64_t significand = kept + static_cast<std::uint64_t>(roundToWhole(e));
  int exponent = field - kDoubleBias + kBias;
  if (kept == kIntegerBit && e < 0) [[unlikely]] {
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

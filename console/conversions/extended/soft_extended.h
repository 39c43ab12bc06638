// The x87 extended format computed in integer arithmetic, for targets whose long double is some
// other format: the type, its loads and stores. A value is a sign, a 15-bit exponent biased by
// 16383 and a 64-bit significand with an explicit integer bit, exactly as the x87 keeps it in
// its registers.
//
// Every operation gives the x87's result bit for bit under a 64-bit precision control, rounding
// to nearest with ties to even and all exceptions masked: an overflow gives infinity, an invalid
// operation (∞ − ∞, 0 × ∞, 0 ÷ 0, ∞ ÷ ∞) the x87's default NaN, a division of a finite nonzero
// value by zero infinity, and a tiny result a denormal or zero rounded at the denormal's
// precision. Operands are taken to be canonical encodings: unnormals, pseudo-NaNs and
// pseudo-infinities, which the x87 rejects as invalid, are not given a meaning here.
//
// The type is meant to stand where long double stands in the conversions: x * y + z, v * 10,
// v + digit, -v, b == 0 and static_cast<double>(v) all read as they do with long double. Its
// inline arithmetic is in soft_arithmetic.h, the general operations in soft_extended.cpp.
#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>

#include "console/conversions/extended/format.h"

namespace console {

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
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto field = static_cast<std::uint32_t>(bits >> kDoubleFractionBits) &
                       static_cast<std::uint32_t>(kDoubleSpecialExponent);
    if (field - 1 < kDoubleSpecialExponent - 1) {
      significand_ = (bits << kDroppedInDouble) | kExtendedIntegerBit;
      signAndExponent_ =
          static_cast<std::uint16_t>(((bits >> 48) & kExtendedSignBit) |
                                     (field + kExtendedExponentBias - kDoubleExponentBias));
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
    const std::uint32_t field = x.signAndExponent_ & kExtendedExponentMask;
    constexpr std::uint32_t kRebias = kExtendedExponentBias - kDoubleExponentBias;
    if (field - kRebias - 1 >= kDoubleSpecialExponent - 2) return false;
    // The kept bits, rounded up by one when the dropped bits exceed half, or are exactly half
    // with the kept bits odd, in one sum: half the significand (so that nothing carries out of
    // the word) plus one less than half of half, plus 1 when the kept bits are odd or the bit
    // that halving lost is set, carries into the kept bits' last place exactly then. (Comparing
    // the dropped bits with half and adding the outcome took 3 instructions more a store, 6 a
    // number in meancalc's loop, which stores the number and the sum: bench/run's count.)
    const std::uint64_t oddOrLost = ((x.significand_ >> kDroppedInDouble) | x.significand_) & 1;
    constexpr std::uint64_t kBelowHalfOfHalf = (std::uint64_t{1} << (kDroppedInDouble - 2)) - 1;
    const std::uint64_t rounded =
        ((x.significand_ >> 1) + kBelowHalfOfHalf + oddOrLost) >> (kDroppedInDouble - 1);
    // rounded carries the integer bit at bit 52, which adds one to the field below it, and a
    // carry out of the fraction one more.
    const std::uint64_t magnitude =
        (static_cast<std::uint64_t>(field - kRebias - 1) << kDoubleFractionBits) + rounded;
    stored = std::bit_cast<double>(
        (static_cast<std::uint64_t>(x.signAndExponent_ & kExtendedSignBit) << 48) | magnitude);
    return true;
  }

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
    x.signAndExponent_ ^= kExtendedSignBit;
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
    return x.ExponentField() == kExtendedExponentMask && (x.significand_ << 1) != 0;
  }
  friend constexpr bool IsInf(SoftExtended x) {
    return x.ExponentField() == kExtendedExponentMask && (x.significand_ << 1) == 0;
  }
  friend constexpr bool IsFinite(SoftExtended x) {
    return x.ExponentField() != kExtendedExponentMask;
  }
  friend constexpr bool SignBit(SoftExtended x) {
    return (x.signAndExponent_ & kExtendedSignBit) != 0;
  }
  friend constexpr SoftExtended Magnitude(SoftExtended x) {
    x.signAndExponent_ &= static_cast<std::uint16_t>(~kExtendedSignBit);
    return x;
  }

 private:
  // The leading one moves up to the integer bit: value = (value << shift) × 2^(63 − shift − 63).
  static constexpr SoftExtended FromUint64(std::uint64_t value) {
    if (value == 0) return SoftExtended();
    const int shift = std::countl_zero(value);
    return FromBits(static_cast<std::uint16_t>(kExtendedExponentBias + 63 - shift), value << shift);
  }
  // The magnitude in unsigned arithmetic, so that -2^63 has one too; the sign goes on after.
  static constexpr SoftExtended FromInt64(std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    SoftExtended x = FromUint64(value < 0 ? std::uint64_t{0} - bits : bits);
    x.signAndExponent_ |= static_cast<std::uint16_t>((bits >> 63) << 15);
    return x;
  }

  constexpr std::uint16_t ExponentField() const { return signAndExponent_ & kExtendedExponentMask; }

  // The loads and stores that the inline paths above leave out: zeros, denormals, infinities
  // and NaNs, and values outside the double's normal range.
  static SoftExtended FromDoubleNotNormal(std::uint64_t bits);
  static double ToDoubleNotNormal(SoftExtended value);

  // The order of the x87's ten bytes in memory: significand first, sign and exponent after it.
  std::uint64_t significand_ = 0;
  std::uint16_t signAndExponent_ = 0;
};

// The classification functions, declared here too so that they can be named as console::IsNan
// and the like, as for the hardware's type.
constexpr bool IsNan(SoftExtended x);
constexpr bool IsInf(SoftExtended x);
constexpr bool IsFinite(SoftExtended x);
constexpr bool SignBit(SoftExtended x);
constexpr SoftExtended Magnitude(SoftExtended x);

}  // namespace console

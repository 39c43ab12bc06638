// The fields of the extended format and of double, named once for the two types of the
// extended format and for the stores between it and double.
//
// Extended: a sign, a 15-bit exponent field biased by 16383 (all ones for the infinities and
// NaNs) and a 64-bit significand with an explicit integer bit, as the x87 keeps it in its
// registers; in memory the significand's eight bytes come first, then the sign and exponent.
// double: a sign, an 11-bit exponent field biased by 1023 (all ones for the infinities and NaNs)
// and 52 stored fraction bits under an implicit integer bit.
#pragma once

#include <cstdint>

namespace console {

inline constexpr int kExtendedExponentBias = 16383;
inline constexpr std::uint16_t kExtendedSignBit = 0x8000;
// The exponent field's mask, and the field of the infinities and NaNs.
inline constexpr std::uint16_t kExtendedExponentMask = 0x7FFF;
inline constexpr std::uint64_t kExtendedIntegerBit = std::uint64_t{1} << 63;

inline constexpr int kDoubleFractionBits = 52;
inline constexpr int kDoubleExponentBias = 1023;
inline constexpr int kDoubleSpecialExponent = 0x7FF;
// The significand's bits below a double's last place, which a store to double drops.
inline constexpr int kDroppedInDouble = 63 - kDoubleFractionBits;

}  // namespace console

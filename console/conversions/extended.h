// The extended format: a 64-bit significand with an explicit integer bit and a 15-bit exponent,
// every operation rounded to nearest, ties to even. `Extended` is the one name of the type.
// Where the compiler's long double is this format (x86 with GCC or Clang, whose long double is
// the x87's) it is that type, unless the build selects the software type; elsewhere the
// software type is the only choice. Everything that computes in the extended format is written
// with `Extended` and the functions below, so either type serves every caller unchanged.
#pragma once

#include <bit>
#include <cfloat>
#include <cstddef>
#include <cstdint>

#include "console/base/byte_order.h"

#if !defined(CONSOLE_SOFT_EXTENDED)
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define CONSOLE_SOFT_EXTENDED 0
#else
#define CONSOLE_SOFT_EXTENDED 1
#endif
#endif

#if CONSOLE_SOFT_EXTENDED
#include "console/conversions/soft_extended.h"
#endif

namespace console {

#if CONSOLE_SOFT_EXTENDED

using Extended = SoftExtended;

// The type's classification functions, declared here too so that they can be named as
// console::IsNan and the like, as for the hardware's type.
constexpr bool IsNan(SoftExtended x);
constexpr bool IsInf(SoftExtended x);
constexpr bool IsFinite(SoftExtended x);
constexpr bool SignBit(SoftExtended x);
constexpr SoftExtended Magnitude(SoftExtended x);

// The value with the given sign-and-exponent field (sign bit 15, biased exponent below it) and
// significand (integer bit 63).
constexpr Extended ExtendedFromBits(std::uint16_t signAndExponent, std::uint64_t significand) {
  return SoftExtended::FromBits(signAndExponent, significand);
}
constexpr std::uint64_t SignificandOf(Extended x) { return x.Significand(); }
constexpr std::uint16_t SignAndExponentOf(Extended x) { return x.SignAndExponent(); }

#else

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384,
              "long double must be the x87 extended format; build with the software type");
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

#endif

inline constexpr int kExtendedExponentBias = 16383;
inline constexpr std::uint16_t kExtendedExponentMask = 0x7FFF;
inline constexpr std::uint64_t kExtendedIntegerBit = std::uint64_t{1} << 63;

inline constexpr Extended kExtendedInfinity = ExtendedFromBits(0x7FFF, kExtendedIntegerBit);

// The unbiased binary exponent e of a normal value, with 2^e <= |x| < 2^(e+1).
inline int BinaryExponentOf(Extended x) {
  return (SignAndExponentOf(x) & kExtendedExponentMask) - kExtendedExponentBias;
}

}  // namespace console

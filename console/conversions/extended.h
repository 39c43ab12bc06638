// The extended format: a 64-bit significand with an explicit integer bit and a 15-bit exponent,
// every operation rounded to nearest, ties to even. `Extended` is the one name of the type.
// Where the compiler's long double is this format (x86 with GCC or Clang, whose long double is
// the x87's) it is that type, unless the build selects the software type; elsewhere the
// software type is the only choice.
//
// Each type's header gives the same names, so that either serves every caller unchanged:
//   Extended, ExtendedFromBits, SignificandOf, SignAndExponentOf, IsNan, IsInf, IsFinite,
//   SignBit, Magnitude; the arithmetic operators and the store static_cast<double>;
//   and in detail, the few operations whose best form differs between the two: SignedInteger,
//   kLargestExactScale with OverExactPower and ScaledByExactPower, StoreIsFinite with
//   StoreInGeneral, and SumIsFinite.
#pragma once

#include <cfloat>
#include <cstdint>

#include "console/conversions/extended/format.h"

#if !defined(CONSOLE_SOFT_EXTENDED)
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define CONSOLE_SOFT_EXTENDED 0
#else
#define CONSOLE_SOFT_EXTENDED 1
#endif
#endif

#if CONSOLE_SOFT_EXTENDED
#include "console/conversions/extended/soft.h"
#else
#include "console/conversions/extended/x87.h"
#endif

namespace console {

inline constexpr Extended kExtendedInfinity =
    ExtendedFromBits(kExtendedExponentMask, kExtendedIntegerBit);

// The unbiased binary exponent e of a normal value, with 2^e <= |x| < 2^(e+1).
inline int BinaryExponentOf(Extended x) {
  return (SignAndExponentOf(x) & kExtendedExponentMask) - kExtendedExponentBias;
}

}  // namespace console

// The factor 4/3·π of the sphere volume, one extended constant shared by both sphere programs.
// It is the extended product of 4/3 and π, each first rounded to extended, and so lies one unit
// in the last place above 4π/3 correctly rounded: the significand ends in ...2C24, not ...2C23.
// In memory: 24 2C 9B 6B C1 91 0A 86 01 40 (significand 0x860A91C16B9B2C24, sign and exponent
// 0x4001).
#pragma once

#include "console/conversions/extended.h"

namespace sphere {

inline constexpr console::Extended FourThirdsPi =
    console::ExtendedFromBits(0x4001, 0x860A91C16B9B2C24);

}  // namespace sphere

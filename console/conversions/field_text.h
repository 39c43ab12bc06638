// Real fields as text: a double written with a given width and number of decimals, in the
// fixed-point form, or in the scientific form where the fixed form would be too long or a
// negative number of decimals asks for it. The digits come from scaling in extended arithmetic
// by the table powers of ten, an 18-digit intermediate, and rounding half away from zero on
// that intermediate: not a correctly rounded conversion. Pure: no output, no state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/base/sizes.h"

namespace console {

// The text of a field, without the padding blanks in front of it.
struct FieldText {
  char text[kFieldTextLimit];
  std::size_t length = 0;
};

// The text of the field of `x` with `width` and `decimals`. The field is this text preceded by
// width minus its length blanks when width is greater.
FieldText FormatRealField(double x, std::int32_t width, std::int32_t decimals);

}  // namespace console

// Real fields: a double written as a fixed-point field of a given width and number of decimals,
// or in scientific form where the fixed form would be too long. The digits come from scaling
// in extended arithmetic by the table powers of ten, an 18-digit intermediate, and rounding
// half away from zero on that intermediate: not a correctly rounded conversion.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/limits.h"

namespace console {

// The text of a field, without the padding blanks in front of it.
struct FieldText {
  char text[kFieldTextLimit];
  std::size_t length = 0;
};

// The text of the field of `x` with `width` and `decimals`. The field is this text preceded by
// width minus its length blanks when width is greater.
FieldText FormatFixed(double x, std::int32_t width, std::int32_t decimals);

// Puts the field of `x` into the output buffer: padding blanks first, then the text.
void WriteFixed(double x, std::int32_t width, std::int32_t decimals);

}  // namespace console

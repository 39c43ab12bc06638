// What a number conversion gives: the value and its outcome, and for a number read from the
// start of some bytes, where it ends.
#pragma once

#include <cstdint>

#include "console/conversions/extended.h"

namespace console {

enum class Conversion : std::uint8_t {
  Converted,
  Invalid,   // the token does not have the form of a number
  Overflow,  // a real whose scaling overflows the extended range
};

struct RealValue {
  Extended value = 0;
  Conversion outcome = Conversion::Converted;
};

struct IntegerValue {
  std::int32_t value = 0;
  Conversion outcome = Conversion::Converted;
};

// A real number at the start of some bytes, and where it ends.
struct RealPrefix {
  RealValue value;
  const char* end = nullptr;  // the first byte after the number
};

}  // namespace console

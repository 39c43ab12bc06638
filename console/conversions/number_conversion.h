// Number tokens to values: a real token to an extended value, an integer token to a 32-bit
// integer. Pure functions: token bytes in, value and outcome out. What an outcome means for the
// dialogue (a pending code, a raised failure) is the readers' business.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/conversions/conversion_result.h"

namespace console {

// The value of a real token of `length` bytes: an optional sign, digits with an optional '.',
// an optional exponent. The digits are gathered as M = M × 10 + d and scaled by table powers of
// ten, each step rounded to extended.
RealValue ConvertRealToken(const char* token, std::size_t length);

// The number that starts at `start`: an optional sign, digits with at most one '.', and
// maybe an exponent letter with an optional sign and digits, read up to the first byte before
// `end` that cannot go on with it. Its value and outcome are ConvertRealToken's for the bytes
// read; Invalid when nothing but a sign was there, or an exponent letter had no digit. A token
// converts when it is read whole this way, so that a reader can convert a token and find its
// end in one pass.
RealPrefix ConvertRealPrefix(const char* start, const char* end);
namespace detail {
// ConvertRealPrefix for a number that ConvertShortDecimal has not taken: for a reader that
// tries the short decimal inline first.
RealPrefix ConvertGeneralRealPrefix(const char* start, const char* end);
}  // namespace detail
// The value of an integer token of `length` bytes: decimal within the 32-bit range, or
// hexadecimal ('$', 'x', '0x') up to FFFFFFFF taken as two's complement.
IntegerValue ConvertIntegerToken(const char* token, std::size_t length);

}  // namespace console

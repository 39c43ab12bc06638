// Number tokens: blank-separated tokens read from the standard input and converted to an
// extended real or a 32-bit integer. The converters are pure (token bytes in, value and outcome
// out); only the readers turn an outcome into a pending code or a raised failure.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/limits.h"
#include "console/stream.h"

namespace console {

enum class Conversion : std::uint8_t {
  Converted,
  Invalid,   // the token does not have the form of a number
  Overflow,  // a real whose scaling overflows the extended range
};

struct RealValue {
  long double value = 0;
  Conversion outcome = Conversion::Converted;
};

struct IntegerValue {
  std::int32_t value = 0;
  Conversion outcome = Conversion::Converted;
};

// The value of a real token of `length` bytes (at most kRealTokenLimit).
RealValue ConvertRealToken(const char* token, std::size_t length);
// The value of an integer token of `length` bytes (at most kIntegerTokenLimit).
IntegerValue ConvertIntegerToken(const char* token, std::size_t length);

// Passes over blanks, cuts a token of at most kRealTokenLimit bytes and converts it. At the end
// of input before a token: +0 without a code. A token that does not convert leaves 106 pending;
// a conversion that overflows raises EOverflow.
long double ReadReal();
// The same for integers, with tokens of at most kIntegerTokenLimit bytes; 0 at the end of input.
std::int32_t ReadInteger();

// True when the last ReadReal or ReadInteger met the end of input before any token.
bool EndOfInputBeforeToken();

// For a number that must come: when the last reader met the end of input before any token, no
// later read can bring one, so "Read beyond end of file" is left pending for CheckIo.
inline void RequireToken() {
  if (EndOfInputBeforeToken()) PendingIoError = kReadBeyondEndOfFile;
}

}  // namespace console

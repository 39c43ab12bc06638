// The fixed sizes and limits of the console dialogue, each named once.
#pragma once

#include <cstddef>

namespace console {

// Streams.
inline constexpr std::size_t kStreamBufferSize = 128;  // output buffer, and one input block
inline constexpr std::size_t kPaddingBlock = 64;       // padding blanks are put this many at a time
inline constexpr std::size_t kTextChunk =
    255;  // ReadText appends its line in chunks up to this long

// Number tokens.
inline constexpr std::size_t kRealTokenLimit = 64;
inline constexpr std::size_t kIntegerTokenLimit = 32;
// A decimal exponent of this size or more scales a real token to infinity (or, below its
// negative, to zero): the power-of-ten table covers the exponents up to 5119.
inline constexpr int kDecimalExponentLimit = 5120;

// Real fields.
inline constexpr std::size_t kFieldTextLimit =
    255;  // a sign, 37 integer digits, a point, 216 decimals
inline constexpr int kMaxDecimals = 216;
inline constexpr int kMaxScientificWidth = 255;
inline constexpr int kLargestFixedExponent = 35;  // above it a field is written in scientific form

// Failure report.
inline constexpr std::size_t kReportTextLimit = 1023;
inline constexpr std::size_t kRuntimeErrorLineLength = 29;
inline constexpr std::size_t kMessageCapacity = 64;  // a failure's message text, with its NUL

}  // namespace console

// The fixed sizes, limits and codes of the console dialogue, each named once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console {

// Streams.
inline constexpr std::size_t kStreamBufferSize = 128;  // output buffer, and one input block
inline constexpr std::size_t kPaddingBlock = 64;       // padding blanks are put this many at a time
inline constexpr std::size_t kTextChunk = 255;  // ReadText appends its line in chunks this long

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
inline constexpr std::uint16_t kStartupControlWord = 0x1332;

// I/O error codes of the run-time library, in the number space of the system's codes.
inline constexpr std::int32_t kReadBeyondEndOfFile = 100;
inline constexpr std::int32_t kInputNotOpen = 104;
inline constexpr std::int32_t kOutputNotOpen = 105;
inline constexpr std::int32_t kInvalidNumericInput = 106;

// Run-time error numbers of the run-time error line.
inline constexpr std::int32_t kRuntimeErrorZeroDivide = 200;
inline constexpr std::int32_t kRuntimeErrorOutOfMemory = 203;
inline constexpr std::int32_t kRuntimeErrorOverflow = 205;
inline constexpr std::int32_t kRuntimeErrorInvalidOp = 207;
inline constexpr std::int32_t kRuntimeErrorUnhandled = 217;

// Exit codes.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitFailureReport = 1;

}  // namespace console

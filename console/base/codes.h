// Every code of the console dialogue, each named once: the I/O error codes that CheckIo
// reports, the system's codes that the operating-system layer delivers, the fault codes of the
// floating-point unit, the run-time error numbers, the exit codes and the start-up control word.
#pragma once

#include <cstdint>

namespace console {

// I/O error codes of the run-time library, in the number space of the system's codes.
inline constexpr std::int32_t kReadBeyondEndOfFile = 100;
inline constexpr std::int32_t kLibraryDiskFull = 101;
inline constexpr std::int32_t kInputNotOpen = 104;
inline constexpr std::int32_t kOutputNotOpen = 105;
inline constexpr std::int32_t kInvalidNumericInput = 106;

// System error codes with a message of their own in the I/O failure.
inline constexpr std::int32_t kFileNotFound = 2;
inline constexpr std::int32_t kInvalidFilename = 3;
inline constexpr std::int32_t kTooManyOpenFiles = 4;
inline constexpr std::int32_t kFileAccessDenied = 5;

// Further system error codes, which a POSIX system's errno values are translated to: raw errno
// values would collide with the codes above (EIO is 5, EISCONN is 106).
inline constexpr std::int32_t kInvalidHandle = 6;
inline constexpr std::int32_t kNotEnoughMemory = 8;
inline constexpr std::int32_t kGeneralFailure = 31;
inline constexpr std::int32_t kInvalidParameter = 87;
inline constexpr std::int32_t kSystemDiskFull = 112;
inline constexpr std::int32_t kFileTooLarge = 223;
inline constexpr std::int32_t kPipeBeingClosed = 232;
inline constexpr std::int32_t kDeviceIoError = 1117;

// Fault codes of the floating-point unit's faults, as the system reports them. The unit's other
// invalid-operation codes (inexact result, stack check) cannot occur under the start-up control
// word and are handled as the invalid operation.
inline constexpr std::uint32_t kFaultFloatDivideByZero = 0xC000008E;
inline constexpr std::uint32_t kFaultFloatInvalidOperation = 0xC0000090;
inline constexpr std::uint32_t kFaultFloatOverflow = 0xC0000091;

// Run-time error numbers of the run-time error line.
inline constexpr std::int32_t kRuntimeErrorZeroDivide = 200;
inline constexpr std::int32_t kRuntimeErrorOutOfMemory = 203;
inline constexpr std::int32_t kRuntimeErrorOverflow = 205;
inline constexpr std::int32_t kRuntimeErrorInvalidOp = 207;
inline constexpr std::int32_t kRuntimeErrorUnhandled = 217;

// Exit codes.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitFailureReport = 1;

// The x87 control word loaded at start: every fault unmasked but denormal, underflow and
// precision; a 64-bit significand; rounding to nearest, ties to even.
inline constexpr std::uint16_t kStartupControlWord = 0x1332;

}  // namespace console

// The system codes of the I/O failure for the error numbers of a POSIX C library (errno), on
// Linux and under WebAssembly alike, in one table.
#pragma once

#include <cstdint>

namespace console {

// The system error code, in the number space of the I/O error codes, for an errno value.
std::int32_t SystemCodeForErrno(int error);

}  // namespace console

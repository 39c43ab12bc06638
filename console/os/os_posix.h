// The parts of the POSIX operating-system layer that are tested on their own.
#pragma once

#include <cstdint>

namespace console {

// The system error code, in the number space of the I/O error codes, for an errno value.
std::int32_t SystemCodeForErrno(int error);

// The part of a path after its last '/'.
const char* FileNameAlone(const char* path);

// Takes the kernel's " (deleted)" mark off the path of a removed program file, in place.
void RemoveDeletedMark(char* path);

}  // namespace console

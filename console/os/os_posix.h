// The parts of the POSIX operating-system layer that are tested on their own.
#pragma once

#include "console/os/errno_codes.h"

namespace console {

// The part of a path after its last '/'.
const char* FileNameAlone(const char* path);

// Takes the kernel's " (deleted)" mark off the path of a removed program file, in place.
void RemoveDeletedMark(char* path);

}  // namespace console

// The parts of the Windows operating-system layer that are tested on their own.
#pragma once

namespace console {

// The part of a path after its last backslash. A '/' is no separator here: it stays in the name.
const wchar_t* FileNameAfterBackslash(const wchar_t* path);

}  // namespace console

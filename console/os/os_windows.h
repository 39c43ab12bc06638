// The parts of the Windows operating-system layer that are tested on their own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console {

// The most bytes that one ReadFile or WriteFile of the layer is asked for.
inline constexpr std::uint32_t kLargestSystemCall = 0x7FFFFFFF;

// The count that one ReadFile or WriteFile is given for a request of `size` bytes: `size`
// itself up to kLargestSystemCall, kLargestSystemCall beyond it.
std::uint32_t SystemCallSize(std::size_t size);

// The part of a path after its last backslash. A '/' is no separator here: it stays in the name.
const wchar_t* FileNameAfterBackslash(const wchar_t* path);

}  // namespace console

// std::bit_cast for a C++ library that predates it (Emscripten 3.1's libc++), built on the
// compiler's builtin as the library's own is. Included into every translation unit of the wasm
// build only; where the library has it, this adds nothing.
#pragma once

#ifdef __cplusplus
#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {

// The builtin itself requires both types to be trivially copyable.
template <class To, class From>
[[nodiscard]] constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "bit_cast between types of different sizes");
  return __builtin_bit_cast(To, from);
}

}  // namespace std
#endif
#endif

// std::bit_cast for a C++ library that predates it (Emscripten 3.1's libc++), built on the
// compiler's builtin as the library's own is. Included into every translation unit of the wasm
// build only; where the library has it, this adds nothing.
#pragma once

#ifdef __cplusplus
#include <version>

#if !defined(__cpp_lib_bit_cast)
#include <type_traits>

namespace std {

template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
           is_trivially_copyable_v<From>)
[[nodiscard]] constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

}  // namespace std
#endif
#endif

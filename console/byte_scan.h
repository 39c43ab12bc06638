// Scans over the bytes of an input block: the readers' searches for the line end, the end mark
// and the end of a token. Each is one pass over the bytes, sixteen at a time with the SSE2
// byte comparisons that every x86-64 processor has, the bytes short of sixteen at the end (or
// all of them, without SSE2) one by one.
#pragma once

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace console {

namespace detail {

#if defined(__SSE2__)
inline constexpr std::ptrdiff_t kScanChunk = sizeof(__m128i);

// The sixteen bytes at `p`.
inline __m128i ChunkAt(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The first byte of the chunk at `p` whose comparison is set in `found`, if any: bit i of the
// mask is byte i's.
inline const std::uint8_t* FirstFound(const std::uint8_t* p, __m128i found) {
  const auto mask = static_cast<unsigned>(_mm_movemask_epi8(found));
  return mask != 0 ? p + std::countr_zero(mask) : nullptr;
}
#endif

}  // namespace detail

// The first of the bytes from `p` to `end` that is one of kStops, or `end`.
template <std::uint8_t... kStops>
const std::uint8_t* FindFirstOf(const std::uint8_t* p, const std::uint8_t* end) {
#if defined(__SSE2__)
  for (; end - p >= detail::kScanChunk; p += detail::kScanChunk) {
    const __m128i bytes = detail::ChunkAt(p);
    __m128i found = _mm_setzero_si128();
    ((found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(kStops))))),
     ...);
    if (const std::uint8_t* first = detail::FirstFound(p, found)) return first;
  }
#endif
  while (p < end && ((*p != kStops) && ...)) ++p;
  return p;
}

// The first of the bytes from `p` to `end` that is below kBound, or `end`.
template <std::uint8_t kBound>
const std::uint8_t* FindFirstBelow(const std::uint8_t* p, const std::uint8_t* end) {
  static_assert(kBound > 0);
#if defined(__SSE2__)
  // A byte is below kBound when it is the smaller of itself and kBound - 1, unsigned.
  const __m128i largest = _mm_set1_epi8(static_cast<char>(kBound - 1));
  for (; end - p >= detail::kScanChunk; p += detail::kScanChunk) {
    const __m128i bytes = detail::ChunkAt(p);
    const __m128i found = _mm_cmpeq_epi8(_mm_min_epu8(bytes, largest), bytes);
    if (const std::uint8_t* first = detail::FirstFound(p, found)) return first;
  }
#endif
  while (p < end && *p >= kBound) ++p;
  return p;
}

}  // namespace console

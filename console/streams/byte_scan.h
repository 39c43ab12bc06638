// Scans over the bytes of an input block: the readers' searches for the line end, the end mark
// and the end of a token. Each is one pass over the bytes, eight at a time as a 64-bit word: a
// word that may hold a byte sought is looked at byte by byte, and so are the bytes short of a
// word at the end.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "console/base/byte_order.h"

namespace console {

namespace detail {

// True when one of the bytes of `word` is below `bound` (at most 0x80): subtracting the bound
// from every byte sets the high bit of a byte below it (a borrow runs only out of such a byte),
// and the inverted word leaves out the bytes that had their high bit set already.
constexpr bool HoldsByteBelow(std::uint64_t word, std::uint8_t bound) {
  constexpr std::uint64_t kEveryByteOne = 0x0101010101010101;
  constexpr std::uint64_t kEveryByteHighBit = 0x8080808080808080;
  return ((word - kEveryByteOne * bound) & ~word & kEveryByteHighBit) != 0;
}

// The first of the bytes from `p` to `end` that `sought` takes, or `end`, the words of eight
// bytes that hold none below `bound` passed over whole: every byte sought is below it.
template <std::uint8_t kBound, typename Sought>
const std::uint8_t* Scan(const std::uint8_t* p, const std::uint8_t* end, Sought sought) {
  static_assert(kBound > 0 && kBound <= 0x80);
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  for (; static_cast<std::size_t>(end - p) >= kWord; p += kWord) {
    if (!HoldsByteBelow(LoadLittleEndian<std::uint64_t>(p), kBound)) continue;
    for (std::size_t i = 0; i < kWord; ++i) {
      if (sought(p[i])) return p + i;
    }
  }
  while (p < end && !sought(*p)) ++p;
  return p;
}

}  // namespace detail

// The first of the bytes from `p` to `end` that is one of kStops (control bytes), or `end`.
template <std::uint8_t... kStops>
const std::uint8_t* FindFirstOf(const std::uint8_t* p, const std::uint8_t* end) {
  constexpr auto kBound = static_cast<std::uint8_t>(std::max({kStops...}) + 1);
  static_assert(kBound <= 0x80);
  return detail::Scan<kBound>(p, end, [](std::uint8_t byte) { return ((byte == kStops) || ...); });
}

// The first of the bytes from `p` to `end` that is below kBound (at most 0x80), or `end`.
template <std::uint8_t kBound>
const std::uint8_t* FindFirstBelow(const std::uint8_t* p, const std::uint8_t* end) {
  return detail::Scan<kBound>(p, end, [](std::uint8_t byte) { return byte < kBound; });
}

}  // namespace console

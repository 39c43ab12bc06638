// Scans over the bytes of an input block: the readers' searches for the line end, the end mark
// and the end of a token, each in one pass over the bytes rather than a call per byte.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace console {

// The first of the bytes from `p` to `end` that is one of kStops, or `end`: memchr for each
// stop in turn, each over the bytes before the first stop found so far.
template <std::uint8_t... kStops>
const std::uint8_t* FindFirstOf(const std::uint8_t* p, const std::uint8_t* end) {
  const auto narrow = [p, &end](std::uint8_t stop) {
    if (const void* found = std::memchr(p, stop, static_cast<std::size_t>(end - p))) {
      end = static_cast<const std::uint8_t*>(found);
    }
  };
  (narrow(kStops), ...);
  return end;
}

// The first of the bytes from `p` to `end` that is below kBound (at most 0x80), or `end`. The
// bytes are taken eight at a time as a 64-bit word, the first byte the lowest (x86 is
// little-endian): subtracting kBound from every byte sets the high bit of each byte below it,
// borrows run only out of such a byte, and the high bits of bytes from 0x80 up are masked off,
// so the lowest mark is the first byte sought. The bytes short of a word at the end are looked
// at one by one.
template <std::uint8_t kBound>
const std::uint8_t* FindFirstBelow(const std::uint8_t* p, const std::uint8_t* end) {
  static_assert(kBound <= 0x80);
  static_assert(std::endian::native == std::endian::little);
  constexpr std::uint64_t kEveryByteOne = 0x0101010101010101;
  constexpr std::uint64_t kEveryByteHighBit = 0x8080808080808080;
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  for (; static_cast<std::size_t>(end - p) >= kWord; p += kWord) {
    std::uint64_t word;
    std::memcpy(&word, p, kWord);
    if (const std::uint64_t marks = (word - kEveryByteOne * kBound) & ~word & kEveryByteHighBit) {
      return p + std::countr_zero(marks) / 8;
    }
  }
  while (p < end && *p >= kBound) ++p;
  return p;
}

}  // namespace console

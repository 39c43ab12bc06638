// Scans over the bytes of an input block, eight bytes at a time: the readers' searches for the
// line end, the end mark and the end of a token. Each takes the bytes as 64-bit words, marks in
// a word the bytes it seeks, and the lowest mark is the first of them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace console {

namespace detail {

// The first byte of the eight is the word's lowest (x86 is little-endian), so the lowest mark
// of a word is its first marked byte.
static_assert(std::endian::native == std::endian::little);

inline constexpr std::uint64_t kEveryByteOne = 0x0101010101010101;
inline constexpr std::uint64_t kEveryByteHighBit = 0x8080808080808080;

// The high bit of each byte of `word` below `bound` (at most 0x80) set, and maybe of some bytes
// after the first such byte, never before it: subtracting the bound from every byte sets the
// high bit of a byte below it and borrows only out of such a byte, and ~word leaves the bytes
// below 0x80 alone.
constexpr std::uint64_t BytesBelow(std::uint64_t word, std::uint8_t bound) {
  return (word - kEveryByteOne * bound) & ~word & kEveryByteHighBit;
}

// The same marks for the bytes of `word` equal to `byte`, which XOR makes the bytes below 1.
constexpr std::uint64_t BytesEqual(std::uint64_t word, std::uint8_t byte) {
  return BytesBelow(word ^ (kEveryByteOne * byte), 1);
}

// The first of the bytes from `p` to `end` that `marks` marks in a word and `sought` holds for,
// or `end`; the bytes short of a word at the end are looked at one by one.
template <typename Marks, typename Sought>
const std::uint8_t* Scan(const std::uint8_t* p, const std::uint8_t* end, Marks marks,
                         Sought sought) {
  constexpr std::size_t kWord = sizeof(std::uint64_t);
  for (; static_cast<std::size_t>(end - p) >= kWord; p += kWord) {
    std::uint64_t word;
    std::memcpy(&word, p, kWord);
    if (const std::uint64_t found = marks(word); found != 0) {
      return p + std::countr_zero(found) / 8;
    }
  }
  while (p < end && !sought(*p)) ++p;
  return p;
}

}  // namespace detail

// The first of the bytes from `p` to `end` that is one of kStops, or `end`.
template <std::uint8_t... kStops>
const std::uint8_t* FindFirstOf(const std::uint8_t* p, const std::uint8_t* end) {
  return detail::Scan(
      p, end, [](std::uint64_t word) { return (detail::BytesEqual(word, kStops) | ...); },
      [](std::uint8_t byte) { return ((byte == kStops) || ...); });
}

// The first of the bytes from `p` to `end` that is below kBound (at most 0x80), or `end`.
template <std::uint8_t kBound>
const std::uint8_t* FindFirstBelow(const std::uint8_t* p, const std::uint8_t* end) {
  static_assert(kBound <= 0x80);
  return detail::Scan(
      p, end, [](std::uint64_t word) { return detail::BytesBelow(word, kBound); },
      [](std::uint8_t byte) { return byte < kBound; });
}

}  // namespace console

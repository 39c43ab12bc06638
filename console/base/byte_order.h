// Words kept in memory in one fixed byte order, the least significant byte first, on every
// processor: the x87 extended format's ten bytes, and the input's bytes taken eight at a time
// as one word, the first byte the lowest. This is the one place that knows the processor's own
// byte order: on a little-endian processor (x86-64, aarch64) a load or a store here is a plain
// one; on a big-endian one (s390x) the bytes are reversed on the way.
#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace console {

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "a processor of mixed byte order is not provided for");

// The word whose bytes in memory are those of `value`, least significant first; its own
// inverse.
template <std::unsigned_integral Word>
constexpr Word LittleEndian(Word value) {
  if constexpr (std::endian::native == std::endian::little || sizeof(Word) == 1) {
    return value;
  } else if constexpr (sizeof(Word) == 2) {
    return __builtin_bswap16(value);
  } else if constexpr (sizeof(Word) == 4) {
    return __builtin_bswap32(value);
  } else {
    static_assert(sizeof(Word) == 8);
    return __builtin_bswap64(value);
  }
}

// The sizeof(Word) bytes at `bytes` as a word, the first byte the lowest.
template <std::unsigned_integral Word>
inline Word LoadLittleEndian(const void* bytes) {
  Word word;
  std::memcpy(&word, bytes, sizeof word);
  return LittleEndian(word);
}

// The `count` bytes at `bytes`, at most eight, as a 64-bit word, the first byte the lowest and
// zero bytes above the last.
inline std::uint64_t LoadLittleEndianPrefix(const void* bytes, std::size_t count) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, count);
  return LittleEndian(word);
}

// `value` stored at `bytes` in sizeof(Word) bytes, the lowest first.
template <std::unsigned_integral Word>
inline void StoreLittleEndian(void* bytes, Word value) {
  const Word word = LittleEndian(value);
  std::memcpy(bytes, &word, sizeof word);
}

}  // namespace console

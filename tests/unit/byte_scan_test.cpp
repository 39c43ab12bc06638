// The scans of the input block against a plain byte-by-byte search: every byte value at every
// offset of runs of every length up to a few words, with bytes of every kind around it.
#include "console/streams/byte_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Bytes above 0x20 that are none of the stops, in turn, with bytes from 0x80 up among them.
std::vector<std::uint8_t> Filler(std::size_t size) {
  std::vector<std::uint8_t> bytes;
  for (unsigned value = 0x21; bytes.size() < size; value = value == 0xFF ? 0x21 : value + 1) {
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  return bytes;
}

const std::uint8_t* Plainly(const std::uint8_t* p, const std::uint8_t* end, bool (*sought)(int)) {
  while (p < end && !sought(*p)) ++p;
  return p;
}

// Runs of every length up to a few words, whole words and a rest short of one.
TEST(ByteScan, FindsTheFirstSoughtByteAtEveryOffset) {
  for (std::size_t size = 0; size <= 50; ++size) {
    for (std::size_t offset = 0; offset <= size; ++offset) {
      for (int value = 0; value < 256; ++value) {
        std::vector<std::uint8_t> bytes = Filler(size);
        if (offset < size) bytes[offset] = static_cast<std::uint8_t>(value);
        // A second candidate later on, which must not be found first.
        if (offset + 3 < size) bytes[offset + 3] = 0x0A;
        const std::uint8_t* const begin = bytes.data();
        const std::uint8_t* const end = begin + bytes.size();
        const auto below = console::FindFirstBelow<0x21>(begin, end);
        const auto lineEnd = console::FindFirstOf<0x0A, 0x1A>(begin, end);
        const auto lineEndOrCr = console::FindFirstOf<0x0A, 0x0D, 0x1A>(begin, end);
        const std::string context = "byte " + std::to_string(value) + " at " +
                                    std::to_string(offset) + " of " + std::to_string(size);
        ASSERT_EQ(below, Plainly(begin, end, [](int b) { return b < 0x21; })) << context;
        ASSERT_EQ(lineEnd, Plainly(begin, end, [](int b) { return b == 0x0A || b == 0x1A; }))
            << context;
        ASSERT_EQ(lineEndOrCr,
                  Plainly(begin, end, [](int b) { return b == 0x0A || b == 0x0D || b == 0x1A; }))
            << context;
      }
    }
  }
}

}  // namespace

// Words in memory least significant byte first, on this processor whatever its own order.
#include "console/base/byte_order.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

constexpr std::array<unsigned char, 8> kBytes{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

TEST(ByteOrder, LoadsTheFirstByteAsTheLowest) {
  EXPECT_EQ(console::LoadLittleEndian<std::uint64_t>(kBytes.data()), 0xEFCDAB8967452301u);
  EXPECT_EQ(console::LoadLittleEndian<std::uint32_t>(kBytes.data() + 4), 0xEFCDAB89u);
  EXPECT_EQ(console::LoadLittleEndian<std::uint16_t>(kBytes.data() + 1), 0x4523u);
}

TEST(ByteOrder, LoadsAPrefixWithZerosAboveIt) {
  const std::uint64_t whole = 0xEFCDAB8967452301u;
  EXPECT_EQ(console::LoadLittleEndianPrefix(kBytes.data(), 0), 0u);
  for (std::size_t count = 1; count <= 8; ++count) {
    const std::uint64_t kept = count == 8 ? whole : whole & ((std::uint64_t{1} << 8 * count) - 1);
    EXPECT_EQ(console::LoadLittleEndianPrefix(kBytes.data(), count), kept) << count << " bytes";
  }
}

TEST(ByteOrder, StoresTheLowestByteFirst) {
  std::array<unsigned char, 8> bytes{};
  console::StoreLittleEndian(bytes.data(), std::uint64_t{0xEFCDAB8967452301u});
  EXPECT_EQ(bytes, kBytes);
  std::array<unsigned char, 2> pair{};
  console::StoreLittleEndian(pair.data(), std::uint16_t{0x4001});
  EXPECT_EQ(pair, (std::array<unsigned char, 2>{0x01, 0x40}));
}

// The conversion of a word's value is its own inverse, and is a constant where its value is.
static_assert(console::LittleEndian(console::LittleEndian(std::uint64_t{0x0123456789ABCDEF})) ==
              0x0123456789ABCDEF);

}  // namespace

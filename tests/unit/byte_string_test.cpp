// The programs' byte strings: bytes kept exactly while the string grows, copies that share the
// bytes until one of them is changed, and strings moved and assigned.
#include "console/streams/byte_string.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using console::ByteString;

TEST(ByteString, GrowsByAppendsAndKeepsEveryByte) {
  ByteString grown;
  std::string expected;
  EXPECT_TRUE(grown.empty());
  EXPECT_EQ(grown, "");
  EXPECT_NE(grown.data(), nullptr);
  // Pieces of every length up to a few blocks, with every byte value, NUL included, over many
  // reallocations.
  for (std::size_t piece = 0; expected.size() < 300000; piece = (piece + 7) % 700) {
    std::string bytes;
    for (std::size_t i = 0; i < piece; ++i) {
      bytes += static_cast<char>((expected.size() + i) * 31 % 256);
    }
    grown.Append(bytes.data(), bytes.size());
    expected += bytes;
    ASSERT_EQ(grown.size(), expected.size());
  }
  EXPECT_EQ(grown, expected);
}

TEST(ByteString, CopiesShareTheBytesUntilOneIsChanged) {
  const ByteString original("Ahoj");
  ByteString copy = original;
  EXPECT_EQ(copy.data(), original.data()) << "a copy costs no copy of the bytes";
  copy.Append(" svete", 6);
  EXPECT_EQ(copy, "Ahoj svete");
  EXPECT_EQ(original, "Ahoj") << "the other string does not change";
  EXPECT_NE(copy.data(), original.data());

  ByteString assigned;
  assigned = copy;
  EXPECT_EQ(assigned.data(), copy.data());
  {
    const ByteString more = assigned;  // a third holder, gone at the end of the block
  }
  copy = ByteString();
  // The last holder changes its bytes in place.
  const char* const before = assigned.data();
  assigned.Append("!", 1);
  EXPECT_EQ(assigned, "Ahoj svete!");
  EXPECT_EQ(assigned.data(), before);
  EXPECT_EQ(copy, "");
}

TEST(ByteString, MoveTakesTheBytesAndLeavesAnEmptyString) {
  ByteString from("Ahoj");
  const char* const bytes = from.data();
  ByteString to = std::move(from);
  EXPECT_EQ(to.data(), bytes);
  EXPECT_EQ(to, "Ahoj");
  EXPECT_EQ(from, "");  // NOLINT(bugprone-use-after-move): what a moved-from string holds
  from = std::move(to);
  EXPECT_EQ(from, "Ahoj");
  const ByteString& same = from;
  from = same;  // assigned to itself, it stays as it is
  EXPECT_EQ(from, "Ahoj");
  EXPECT_EQ(std::string_view(from), "Ahoj");
}

}  // namespace

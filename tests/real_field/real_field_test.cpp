// Real fields against the documented fields: every field put through the output buffer and
// compared byte for byte, padding included.
#include <gtest/gtest.h>

#include "console/stream.h"
#include "tests/real_field/captured_output.h"
#include "tests/real_field/documented_fields.h"

namespace real_field_test {
namespace {

TEST(WriteFixedTest, ProgramFormats) {
  CapturedOutput output;
  for (const ProgramFormatsRow& row : ProgramFormatsTable()) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(output.Field(row.value, 5, 2), WithBlanks(row.width5Decimals2));
    EXPECT_EQ(output.Field(row.value, 10, 2), WithBlanks(row.width10Decimals2));
    EXPECT_EQ(output.Field(row.value, 8, 0), WithBlanks(row.width8Decimals0));
  }
  EXPECT_EQ(console::PendingIoError, 0);
}

TEST(WriteFixedTest, OtherFields) {
  CapturedOutput output;
  for (const FieldRow& row : OtherFieldsTable()) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(output.Field(row.value, row.width, row.decimals), WithBlanks(row.field));
  }
  EXPECT_EQ(console::PendingIoError, 0);
}

}  // namespace
}  // namespace real_field_test

// Real fields against the documented fields: every field put through the output buffer and
// compared byte for byte, padding included.
#include <gtest/gtest.h>

#include "console/streams/stream.h"
#include "tests/real_field/captured_output.h"
#include "tests/real_field/documented_fields.h"

namespace real_field_test {
namespace {

TEST(WriteFixedTest, DocumentedFields) {
  CapturedOutput output;
  ExpectDocumentedFields([&output](double x, std::int32_t width, std::int32_t decimals) {
    return output.Field(x, width, decimals);
  });
  EXPECT_EQ(console::PendingIoError, 0);
}

}  // namespace
}  // namespace real_field_test

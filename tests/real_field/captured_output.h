// Standard output captured in memory by the fake operating-system layer, so that a field put
// through the output buffer can be compared byte for byte.
#pragma once

#include <string>

#include "console/os/os_layer.h"
#include "console/streams/output.h"
#include "tests/support/fake_os.h"

namespace real_field_test {

class CapturedOutput {
 public:
  // The bytes that WriteFixed puts, written out with EndWrite.
  std::string Field(double x, std::int32_t width, std::int32_t decimals) {
    fake_.ClearCalls();
    console::WriteFixed(x, width, decimals);
    console::EndWrite();
    return fake_.Written(console::kStdOutputHandle);
  }

 private:
  console_test::FakeOs fake_;
};

}  // namespace real_field_test

// The token converters on any bytes, against the exact model. The first byte says how long the
// real token is (up to the real token limit); the real token follows, and the integer token is
// what remains after it, up to the integer token limit. Any disagreement aborts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console/base/codes.h"
#include "console/base/sizes.h"
#include "console/conversions/number_conversion.h"
#include "tests/model/number_tokens_model.h"
#include "tests/number_tokens/agreement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t realLength =
      std::min<std::size_t>(data[0] % (console::kRealTokenLimit + 1), bytes.size());
  const std::string_view real = bytes.substr(0, realLength);
  const std::string_view integer = bytes.substr(realLength, console::kIntegerTokenLimit);

  const console::RealValue realGot = console::ConvertRealToken(real.data(), real.size());
  const model::RealTokenModel realExpected = model::ModelRealToken(real);
  if (!number_tokens_test::Agrees(realGot, realExpected)) {
    std::fprintf(stderr, "%s\n", number_tokens_test::Mismatch(real, realGot, realExpected).c_str());
    std::abort();
  }

  const console::IntegerValue integerGot =
      console::ConvertIntegerToken(integer.data(), integer.size());
  const model::IntegerTokenModel integerExpected = model::ModelIntegerToken(integer);
  if (!number_tokens_test::Agrees(integerGot, integerExpected)) {
    std::fprintf(stderr, "%s\n",
                 number_tokens_test::Mismatch(integer, integerGot, integerExpected).c_str());
    std::abort();
  }
  return 0;
}

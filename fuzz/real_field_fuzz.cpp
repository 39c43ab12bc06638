// libFuzzer target: the field formatter against the exact model. The input is read as the
// bits of a double, a width and a number of decimals (8 + 4 + 4 bytes, little-endian, missing
// bytes taken as zero); any difference from the model aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/conversions/field_text.h"
#include "tests/model/real_field_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t bytes[16] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  std::uint64_t bits;
  std::int32_t width;
  std::int32_t decimals;
  std::memcpy(&bits, bytes, sizeof bits);
  std::memcpy(&width, bytes + 8, sizeof width);
  std::memcpy(&decimals, bytes + 12, sizeof decimals);

  double x;
  std::memcpy(&x, &bits, sizeof x);
  const console::FieldText actual = console::FormatRealField(x, width, decimals);
  const model::FieldModel expected = model::ModelField(bits, width, decimals);
  if (std::string_view(actual.text, actual.length) != expected.text) {
    std::fprintf(stderr, "bits %016llx width %d decimals %d: model \"%s\", formatter \"%.*s\"\n",
                 static_cast<unsigned long long>(bits), width, decimals, expected.text.c_str(),
                 static_cast<int>(actual.length), actual.text);
    std::abort();
  }
  return 0;
}

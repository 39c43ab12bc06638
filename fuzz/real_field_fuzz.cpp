// libFuzzer target: the field formatter against the exact model. The input is read as the
// bits of a double, a width and a number of decimals (8 + 4 + 4 bytes, little-endian, missing
// bytes taken as zero); any difference from the model aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/base/byte_order.h"
#include "console/conversions/field_text.h"
#include "tests/model/real_field_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t bytes[16] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  const auto bits = console::LoadLittleEndian<std::uint64_t>(bytes);
  const auto width = static_cast<std::int32_t>(console::LoadLittleEndian<std::uint32_t>(bytes + 8));
  const auto decimals =
      static_cast<std::int32_t>(console::LoadLittleEndian<std::uint32_t>(bytes + 12));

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

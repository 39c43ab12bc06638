// Long run of the field formatter against the exact model: real_field_model_longrun COUNT
// [SEED] checks COUNT generated cases and prints how many agreed. Exit status 1 on any
// disagreement.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/conversions/field_text.h"
#include "tests/model/real_field_model.h"
#include "tests/real_field/field_cases.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s COUNT [SEED]\n", argv[0]);
    return 2;
  }
  const long long count = std::atoll(argv[1]);
  const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  real_field_test::FieldCaseGenerator cases(seed);
  long long agreed = 0;
  long long reported = 0;
  for (long long i = 0; i < count; ++i) {
    const real_field_test::FieldCase c = cases.Next();
    const model::FieldModel expected = model::ModelField(c.value, c.width, c.decimals);
    const console::FieldText actual = console::FormatRealField(c.value, c.width, c.decimals);
    if (std::string(actual.text, actual.length) == expected.text) {
      ++agreed;
    } else if (++reported <= 20) {
      std::printf("value %a width %d decimals %d: model \"%s\", formatter \"%.*s\"\n", c.value,
                  c.width, c.decimals, expected.text.c_str(), static_cast<int>(actual.length),
                  actual.text);
    }
  }
  std::printf("seed %llu: %lld of %lld cases agreed\n", seed, agreed, count);
  return agreed == count ? 0 : 1;
}

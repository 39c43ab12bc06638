// The long differential run of the token converters against the exact model, outside the test
// suite: number_tokens_longrun [cases [seed]] converts `cases` real tokens and as many integer
// tokens, prints how many agreed, and ends with 1 when any did not.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/conversions/number_conversion.h"
#include "tests/model/number_tokens_model.h"
#include "tests/number_tokens/agreement.h"
#include "tests/number_tokens/token_generator.h"

int main(int argc, char** argv) {
  const long long cases = argc > 1 ? std::atoll(argv[1]) : 1000000;
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 0) : 0x10E6'2024;
  constexpr long long kReportedMismatches = 20;
  constexpr long long kProgressStep = 100000;

  number_tokens_test::TokenGenerator generator(seed);
  long long realAgreed = 0, integerAgreed = 0, mismatches = 0;
  for (long long i = 0; i < cases; ++i) {
    const std::string real = generator.RealToken();
    const console::RealValue realGot = console::ConvertRealToken(real.data(), real.size());
    const model::RealTokenModel realExpected = model::ModelRealToken(real);
    if (number_tokens_test::Agrees(realGot, realExpected)) {
      ++realAgreed;
    } else if (++mismatches <= kReportedMismatches) {
      std::printf("%s\n", number_tokens_test::Mismatch(real, realGot, realExpected).c_str());
    }

    const std::string integer = generator.IntegerToken();
    const console::IntegerValue integerGot =
        console::ConvertIntegerToken(integer.data(), integer.size());
    const model::IntegerTokenModel integerExpected = model::ModelIntegerToken(integer);
    if (number_tokens_test::Agrees(integerGot, integerExpected)) {
      ++integerAgreed;
    } else if (++mismatches <= kReportedMismatches) {
      std::printf("%s\n",
                  number_tokens_test::Mismatch(integer, integerGot, integerExpected).c_str());
    }
    if ((i + 1) % kProgressStep == 0) {
      std::fprintf(stderr, "%lld cases, %lld mismatches\n", i + 1, mismatches);
    }
  }
  std::printf("seed 0x%llX: real tokens %lld of %lld agreed, integer tokens %lld of %lld agreed\n",
              static_cast<unsigned long long>(seed), realAgreed, cases, integerAgreed, cases);
  return mismatches == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

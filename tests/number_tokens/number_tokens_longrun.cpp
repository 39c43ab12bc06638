// The long differential run of the token converters and the real reader against the exact
// model, outside the test suite: number_tokens_longrun [cases [seed]] converts `cases` real
// tokens, as many short decimals and as many integer tokens, reads as many lines of real tokens
// as meancalc reads them, prints how many agreed, and ends with 1 when any did not.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/conversions/number_conversion.h"
#include "tests/model/number_tokens_model.h"
#include "tests/number_tokens/agreement.h"
#include "tests/number_tokens/line_reading.h"
#include "tests/number_tokens/token_generator.h"

// Draws every token from one seeded generator, so a seed and a case count together fix the
// sequence of checks. Each case converts one real token, one short decimal and one integer token
// and compares each with the model at once, while lines are read only at the end of a batch, from
// further draws. Mismatches of the three conversions share one counter and one print limit; those
// of the lines are kept in a separate result that lasts the whole run. Both must be zero for a
// successful exit.
int main(int argc, char** argv) {
  const long long cases = argc > 1 ? std::atoll(argv[1]) : 1000000;
  // Base 0 accepts hexadecimal with 0x, the form the summary prints, so a printed seed can be
  // passed back as it is.
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 0) : 0x10E6'2024;
  constexpr long long kReportedMismatches = 20;
  constexpr long long kProgressStep = 100000;
  constexpr long long kLinesPerBatch = 1000;

  number_tokens_test::TokenGenerator generator(seed);
  long long realAgreed = 0, shortAgreed = 0, integerAgreed = 0, mismatches = 0;
  number_tokens_test::LineReading lines;
  for (long long i = 0; i < cases; ++i) {
    const std::string real = generator.RealToken();
    const console::RealValue realGot = console::ConvertRealToken(real.data(), real.size());
    const model::RealTokenModel realExpected = model::ModelRealToken(real);
    if (number_tokens_test::Agrees(realGot, realExpected)) {
      // The counter goes up in the condition itself, so mismatches past the twentieth are still
      // counted, just not printed.
      ++realAgreed;
    } else if (++mismatches <= kReportedMismatches) {
      std::printf("%s\n", number_tokens_test::Mismatch(real, realGot, realExpected).c_str());
    }

    const std::string shortDecimal = generator.ShortDecimalToken();
    const console::RealValue shortGot =
        console::ConvertRealToken(shortDecimal.data(), shortDecimal.size());
    const model::RealTokenModel shortExpected = model::ModelRealToken(shortDecimal);
    if (number_tokens_test::Agrees(shortGot, shortExpected)) {
      ++shortAgreed;
    } else if (++mismatches <= kReportedMismatches) {
      std::printf("%s\n",
                  number_tokens_test::Mismatch(shortDecimal, shortGot, shortExpected).c_str());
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
    // The lines in batches, one input each.
    if ((i + 1) % kLinesPerBatch == 0 || i + 1 == cases) {
      // A remainder of 0 means a full batch; otherwise this is the shorter last one. With 2500
      // cases the batches are 1000, 1000 and 500, which add up to the case count the summary
      // compares against.
      const long long batch =
          (i + 1) % kLinesPerBatch == 0 ? kLinesPerBatch : (i + 1) % kLinesPerBatch;
      number_tokens_test::ReadLinesAgainstModel(generator, static_cast<int>(batch),
                                                kReportedMismatches, lines);
      for (const std::string& mismatch : lines.mismatches) std::printf("%s\n", mismatch.c_str());
      // Only the printed texts are dropped, so the next batch does not print them again;
      // mismatchCount stays and keeps the limit of 20 running over all batches.
      lines.mismatches.clear();
    }
    if ((i + 1) % kProgressStep == 0) {
      // Progress goes to stderr, leaving stdout to the mismatches and the summary. The step is a
      // multiple of the batch size, so the lines of all cases so far are already counted.
      std::fprintf(stderr, "%lld cases, %lld mismatches\n", i + 1,
                   mismatches + lines.mismatchCount);
    }
  }
  std::printf(
      "seed 0x%llX: real tokens %lld of %lld agreed, short decimals %lld of %lld agreed, integer "
      "tokens %lld of %lld agreed, lines read %lld of %lld agreed\n",
      static_cast<unsigned long long>(seed), realAgreed, cases, shortAgreed, cases, integerAgreed,
      cases, lines.agreed, cases);
  return mismatches == 0 && lines.mismatchCount == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

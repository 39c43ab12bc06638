// The converters and readers against the exact model, on random tokens from the run's seed (a fixed
// one unless CONSOLE_TEST_SEED is set).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

#include "console/base/codes.h"
#include "console/conversions/number_conversion.h"
#include "console/frame/failures.h"
#include "console/frame/frame.h"
#include "console/streams/input.h"
#include "console/streams/number_readers.h"
#include "console/streams/stream.h"
#include "tests/model/number_tokens_model.h"
#include "tests/number_tokens/agreement.h"
#include "tests/number_tokens/line_reading.h"
#include "tests/number_tokens/token_generator.h"
#include "tests/support/fake_os.h"
#include "tests/support/seed.h"

namespace {

using console_test::FakeOs;
using model::TokenOutcome;
using number_tokens_test::Agrees;
using number_tokens_test::Mismatch;
using number_tokens_test::TokenGenerator;

constexpr std::uint64_t kSeed = 0x5EED'70C3'2024;
constexpr int kTokens = 3000;
// A token of 19 digits from 9 without point or exponent comes about once in 700 short decimals:
// 12000 of them hold one for every seed but about one in 10^7.
constexpr int kShortDecimalTokens = 12000;
constexpr int kReaderInputs = 600;
constexpr int kReportedMismatches = 10;
constexpr int kLineBatches = 20;
constexpr int kLinesPerBatch = 300;

TEST(TokensAgainstModel, RealTokens) {
  CONSOLE_TEST_SEED(seed, kSeed);
  TokenGenerator generator(seed);
  int mismatches = 0;
  // How often the ranges that matter came up, so that a generator gone narrow is noticed.
  int invalid = 0, overflow = 0, infinite = 0, subnormal = 0, beyond64Bits = 0;
  for (int i = 0; i < kTokens; ++i) {
    const std::string token = generator.RealToken();
    const console::RealValue got = console::ConvertRealToken(token.data(), token.size());
    const model::RealTokenModel expected = model::ModelRealToken(token);
    if (!Agrees(got, expected) && ++mismatches <= kReportedMismatches) {
      ADD_FAILURE() << Mismatch(token, got, expected);
    }
    invalid += expected.outcome == TokenOutcome::Invalid;
    overflow += expected.outcome == TokenOutcome::Overflow;
    if (expected.outcome == TokenOutcome::Converted) {
      infinite += expected.value.overflow;
      subnormal += expected.value.significand != 0 &&
                   expected.value.exponent == model::kExtended.minExponent - 63;
      beyond64Bits += expected.value.exponent > 0 && expected.value.exponent < 64 &&
                      token.find_first_of("eE") == std::string::npos;
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << kTokens;
  EXPECT_GT(invalid, kTokens / 20);
  EXPECT_GT(overflow, kTokens / 100);
  EXPECT_GT(infinite, kTokens / 100);
  EXPECT_GT(subnormal, kTokens / 100);
  EXPECT_GT(beyond64Bits, kTokens / 100);
}

// A real token with other bytes after it, as a reader converts it in its block: a blank, the
// end mark or a NUL, then bytes of any kind. A token that converts is read whole, with the
// model's result; one that does not is Invalid or stops short of its end.
TEST(TokensAgainstModel, RealTokensFollowedByOtherBytes) {
  CONSOLE_TEST_SEED(seed, kSeed);
  TokenGenerator generator(seed + 3);
  int mismatches = 0;
  for (int i = 0; i < kTokens; ++i) {
    const std::string token = generator.RealToken();
    std::string bytes = token + " \n\x1A\0\t"[generator.Below(5)];
    for (std::size_t n = generator.Below(12); n > 0; --n) {
      bytes += static_cast<char>(generator.Below(256));
    }
    const console::RealPrefix got =
        console::ConvertRealPrefix(bytes.data(), bytes.data() + bytes.size());
    const model::RealTokenModel expected = model::ModelRealToken(token);
    const bool whole = got.end == bytes.data() + token.size();
    const bool agrees = expected.outcome == TokenOutcome::Invalid
                            ? got.value.outcome == console::Conversion::Invalid || !whole
                            : whole && Agrees(got.value, expected);
    if (!agrees && ++mismatches <= kReportedMismatches) {
      ADD_FAILURE() << Mismatch(token, got.value, expected) << ", read " << got.end - bytes.data()
                    << " of its " << token.size() << " bytes";
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << kTokens;
}

// The short decimals that the converters take eight digits at a time, at their edges.
TEST(TokensAgainstModel, ShortDecimalTokens) {
  CONSOLE_TEST_SEED(seed, kSeed);
  TokenGenerator generator(seed + 4);
  int mismatches = 0, beyond63Bits = 0, scaled = 0;
  for (int i = 0; i < kShortDecimalTokens; ++i) {
    const std::string token = generator.ShortDecimalToken();
    const console::RealValue got = console::ConvertRealToken(token.data(), token.size());
    const model::RealTokenModel expected = model::ModelRealToken(token);
    if (!Agrees(got, expected) && ++mismatches <= kReportedMismatches) {
      ADD_FAILURE() << Mismatch(token, got, expected);
    }
    beyond63Bits += token.find_first_not_of("+-") == token.find("9") &&
                    std::count_if(token.begin(), token.end(), ::isdigit) == 19 &&
                    token.find_first_of(".eE") == std::string::npos;
    scaled += token.find_first_of("eE") != std::string::npos;
  }
  EXPECT_EQ(mismatches, 0) << "of " << kShortDecimalTokens;
  EXPECT_GT(beyond63Bits, 0);
  EXPECT_GT(scaled, kShortDecimalTokens / 4);
}

TEST(TokensAgainstModel, IntegerTokens) {
  CONSOLE_TEST_SEED(seed, kSeed);
  TokenGenerator generator(seed + 1);
  int mismatches = 0, invalid = 0, negativeFromHex = 0;
  for (int i = 0; i < kTokens; ++i) {
    const std::string token = generator.IntegerToken();
    const console::IntegerValue got = console::ConvertIntegerToken(token.data(), token.size());
    const model::IntegerTokenModel expected = model::ModelIntegerToken(token);
    if (!Agrees(got, expected) && ++mismatches <= kReportedMismatches) {
      ADD_FAILURE() << Mismatch(token, got, expected);
    }
    invalid += expected.outcome == TokenOutcome::Invalid;
    negativeFromHex += expected.outcome == TokenOutcome::Converted && expected.value < 0 &&
                       token.find_first_of("$xX") != std::string::npos;
  }
  EXPECT_EQ(mismatches, 0) << "of " << kTokens;
  EXPECT_GT(invalid, kTokens / 20);
  EXPECT_LT(invalid, kTokens * 3 / 4);
  EXPECT_GT(negativeFromHex, kTokens / 100);
}

// What the model expects of a token: the outcome and, for a converted one, the value.
struct Expected {
  TokenOutcome outcome;
  console::Extended value;
};

// One reader on one input: blanks, a run of non-blank bytes that may be longer than a token,
// and a tail, handed out in blocks of random size. What the reader leaves unread is what
// ReadText gives afterwards (the tail holds no line end).
template <typename Reader, typename Model>
void CheckReader(TokenGenerator& generator, std::size_t limit, Reader read, Model convert) {
  std::string run =
      limit == console::kRealTokenLimit ? generator.RealToken() : generator.IntegerToken();
  if (generator.Chance(4)) run += std::string(1 + generator.Below(limit), '7');
  std::string input = generator.Blanks(6);
  if (generator.Chance(20)) input += '\x1A';
  input += run;
  if (!generator.Chance(4)) input += std::string(1 + generator.Below(2), ' ') + "tail";

  const model::TokenCut cut = model::CutModelToken(input, limit);
  const Expected expected = convert(std::string_view(input).substr(cut.begin, cut.end - cut.begin));
  const bool overflowExpected = cut.found && expected.outcome == TokenOutcome::Overflow;
  const bool invalidExpected = cut.found && expected.outcome == TokenOutcome::Invalid;
  const console::Extended value =
      cut.found && expected.outcome == TokenOutcome::Converted ? expected.value : 0;

  FakeOs fake;
  fake.Script(FakeOs::Blocks(input, 1 + generator.Below(console::kStreamBufferSize)));
  console::StartProgram();  // the failure support turns an overflowing conversion into EOverflow
  const std::string context = "input \"" + number_tokens_test::Printable(input) + "\"";
  bool overflowRaised = false;
  try {
    const console::Extended got = read();
    EXPECT_TRUE(model::SameBits(got, value))
        << context << ": got " << model::Hex(got) << ", model " << model::Hex(value);
  } catch (const console::EOverflow&) {
    overflowRaised = true;
  }
  EXPECT_EQ(overflowRaised, overflowExpected) << context;
  EXPECT_EQ(console::PendingIoError, invalidExpected ? console::kInvalidNumericInput : 0)
      << context;
  EXPECT_EQ(console::InputEndedBeforeToken(), !cut.found) << context;
  // After a 0x1A nothing is read; otherwise the reader leaves everything after its token.
  const bool endMark = !cut.found && cut.end < input.size();
  EXPECT_EQ(console::ReadText(), endMark ? "" : input.substr(cut.end)) << context;
}

TEST(TokensAgainstModel, ReadersOnRandomInput) {
  CONSOLE_TEST_SEED(seed, kSeed);
  TokenGenerator generator(seed + 2);
  const auto realModel = [](std::string_view token) {
    const model::RealTokenModel m = model::ModelRealToken(token);
    return Expected{m.outcome, model::ToExtended(m.value)};
  };
  const auto integerModel = [](std::string_view token) {
    const model::IntegerTokenModel m = model::ModelIntegerToken(token);
    return Expected{m.outcome, console::Extended(m.value)};
  };
  for (int i = 0; i < kReaderInputs && !HasFailure(); ++i) {
    if (i % 2 == 0) {
      CheckReader(
          generator, console::kRealTokenLimit, [] { return console::ReadReal(); }, realModel);
    } else {
      CheckReader(
          generator, console::kIntegerTokenLimit,
          [] { return console::Extended(console::ReadInteger()); }, integerModel);
    }
  }
}

// Real tokens one to a line, read as meancalc reads them, over reads of every size.
TEST(TokensAgainstModel, LinesReadAsMeancalcReadsThem) {
  CONSOLE_TEST_SEED(seed, kSeed);
  TokenGenerator generator(seed + 5);
  number_tokens_test::LineReading result;
  for (int batch = 0; batch < kLineBatches; ++batch) {
    number_tokens_test::ReadLinesAgainstModel(generator, kLinesPerBatch, kReportedMismatches,
                                              result);
  }
  for (const std::string& mismatch : result.mismatches) ADD_FAILURE() << mismatch;
  EXPECT_EQ(result.mismatchCount, 0) << "of " << kLineBatches * kLinesPerBatch;
  EXPECT_EQ(result.agreed, kLineBatches * kLinesPerBatch);
}

}  // namespace

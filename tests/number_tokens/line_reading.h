// Real tokens read as meancalc reads them, against the exact model: one token to a line, maybe
// with blanks before it and words after it, each line ending in LF or CR LF, the whole input
// handed out in reads of 128 bytes and now and then fewer, so that tokens run on to a block's
// end at every place; ReadReal and then SkipLine for each line. The value's 80 bits, the code
// left pending and EOverflow must be the model's for the token the line holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/base/codes.h"
#include "console/base/sizes.h"
#include "console/frame/failures.h"
#include "console/frame/frame.h"
#include "console/streams/input.h"
#include "console/streams/number_readers.h"
#include "console/streams/stream.h"
#include "tests/model/number_tokens_model.h"
#include "tests/number_tokens/agreement.h"
#include "tests/number_tokens/token_generator.h"
#include "tests/support/fake_os.h"

namespace number_tokens_test {

struct LineReading {
  long long agreed = 0;
  std::vector<std::string> mismatches;  // the first few, described
  long long mismatchCount = 0;
};

// Reads `lines` lines of tokens from the generator, short decimals and real tokens of every
// kind alike, and adds what it found to `result`, describing at most `reported` mismatches.
inline void ReadLinesAgainstModel(TokenGenerator& generator, int lines, std::size_t reported,
                                  LineReading& result) {
  std::vector<std::string> tokens;
  std::string input;
  while (tokens.size() < static_cast<std::size_t>(lines)) {
    const std::string token =
        generator.Chance(2) ? generator.ShortDecimalToken() : generator.RealToken();
    const model::TokenCut cut = model::CutModelToken(token, console::kRealTokenLimit);
    if (!cut.found || cut.begin != 0 || cut.end != token.size()) continue;  // not one token
    tokens.push_back(token);
    if (generator.Chance(8)) input += generator.Chance(2) ? " " : "\t ";
    input += token;
    if (generator.Chance(8)) input += " 12e";
    input += generator.Chance(2) ? "\r\n" : "\n";
  }

  console_test::FakeOs fake;
  fake.Script({{input}});
  fake.CutReads([&generator](std::size_t available) {
    return generator.Chance(6) ? 1 + generator.Below(available) : available;
  });
  console::StartProgram();  // the failure support turns an overflowing conversion into EOverflow
  for (const std::string& token : tokens) {
    const model::RealTokenModel expected = model::ModelRealToken(token);
    bool overflowRaised = false;
    console::Extended got = 0;
    try {
      got = console::ReadReal();
    } catch (const console::EOverflow&) {
      overflowRaised = true;
    }
    const std::int32_t pending = console::PendingIoError;
    console::PendingIoError = 0;
    console::SkipLine();
    bool agrees = false;
    switch (expected.outcome) {
      case model::TokenOutcome::Converted:
        agrees = !overflowRaised && pending == 0 &&
                 model::SameBits(got, model::ToExtended(expected.value));
        break;
      case model::TokenOutcome::Invalid:
        agrees = !overflowRaised && pending == console::kInvalidNumericInput;
        break;
      case model::TokenOutcome::Overflow:
        agrees = overflowRaised && pending == 0;
        break;
    }
    if (agrees) {
      ++result.agreed;
      continue;
    }
    if (++result.mismatchCount <= static_cast<long long>(reported)) {
      result.mismatches.push_back("line \"" + Printable(token) + "\": got " + model::Hex(got) +
                                  (overflowRaised ? ", EOverflow" : "") + ", code " +
                                  std::to_string(pending) + ", model " +
                                  Describe(expected.outcome, model::ToExtended(expected.value)));
    }
  }
}

}  // namespace number_tokens_test

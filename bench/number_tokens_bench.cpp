// The token converters beside glibc's strtod and strtol on the same tokens, in the same run.
// Each benchmark converts one token per iteration; the token set is cycled so that one branch
// pattern is not learnt by heart.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/conversions/number_conversion.h"

namespace {

// Token sets are built on first use and handed, with a benchmark function, to the library while
// the program's globals are initialised. Each function walks its set through a Cycle, one
// conversion per timed iteration, and the library's main then runs all the pairs.
struct TokenSet {
  const char* name;
  std::vector<std::string> tokens;
};

const std::vector<TokenSet>& RealSets() {
  // The hard roundings are here: 9007199254740993 is 2^53 + 1, a tie between two doubles; 2.5e-324
  // lies just above half the smallest subnormal; 1.797693134862315807e308 lies just below the
  // point where rounding overflows.
  static const std::vector<TokenSet> sets = {
      {"5", {"5"}},
      {"2.5", {"2.5"}},
      {"123.456", {"123.456"}},
      {"1.448997445238699", {"1.448997445238699"}},
      {"17 digits",
       {"12345678901234567", "0.7390851332151607", "98765.432109876543", "3.1415926535897932",
        "2.7182818284590452", "6.0221407600000000e23", "1.6021766340000000e-19",
        "9007199254740993"}},
      {"64 bytes",
       {"1234567890123456789012345678901234567890123456789012345678901234",
        "0.00000000000000000000000000000000000000000000000000000000000001",
        "3.14159265358979323846264338327950288419716939937510582097494459",
        "123456789012345678901234567890123456789012345678901234567890e-30"}},
      {"exponents", {"1e300", "4e126", "2.5e-324", "6.02214076e23", "1.797693134862315807e308"}},
  };
  return sets;
}

const std::vector<TokenSet>& IntegerSets() {
  // 2147483647 and -2147483648 are the two ends of the 32-bit signed range.
  static const std::vector<TokenSet> sets = {
      {"42", {"42"}},
      {"10 digits", {"2147483647", "-2147483648", "1000000007", "-123456789"}},
      {"mixed", {"7", "-15", "3000", "65536", "-2000000000", "99"}},
  };
  return sets;
}

// Cycles through the set's tokens.
class Cycle {
 public:
  // Only a reference to the tokens is kept, so the set must outlive the Cycle; it must also hold
  // at least one token, as Next indexes without a check.
  explicit Cycle(const TokenSet& set) : tokens_(set.tokens) {}
  const std::string& Next() {
    const std::string& token = tokens_[index_];
    // Wraps by comparison, without a division inside the timed loop: four tokens give 0, 1, 2, 3,
    // 0.
    index_ = index_ + 1 == tokens_.size() ? 0 : index_ + 1;
    return token;
  }

 private:
  const std::vector<std::string>& tokens_;
  std::size_t index_ = 0;
};

void ConvertReal(benchmark::State& state, const TokenSet& set) {
  Cycle cycle(set);
  for (auto _ : state) {
    const std::string& token = cycle.Next();
    // The converter is given the length, while strtod finds the end itself; DoNotOptimize keeps
    // the unused result from being dropped.
    benchmark::DoNotOptimize(console::ConvertRealToken(token.data(), token.size()));
  }
}

void Strtod(benchmark::State& state, const TokenSet& set) {
  Cycle cycle(set);
  for (auto _ : state) {
    const std::string& token = cycle.Next();
    benchmark::DoNotOptimize(std::strtod(token.c_str(), nullptr));
  }
}

void ConvertInteger(benchmark::State& state, const TokenSet& set) {
  Cycle cycle(set);
  for (auto _ : state) {
    const std::string& token = cycle.Next();
    benchmark::DoNotOptimize(console::ConvertIntegerToken(token.data(), token.size()));
  }
}

void Strtol(benchmark::State& state, const TokenSet& set) {
  Cycle cycle(set);
  for (auto _ : state) {
    const std::string& token = cycle.Next();
    benchmark::DoNotOptimize(std::strtol(token.c_str(), nullptr, 10));
  }
}

// Each converter and its glibc peer side by side, set by set.
const bool kRegistered = [] {
  for (const TokenSet& set : RealSets()) {
    benchmark::RegisterBenchmark((std::string("ConvertRealToken/") + set.name).c_str(), ConvertReal,
                                 set);
    benchmark::RegisterBenchmark((std::string("strtod/") + set.name).c_str(), Strtod, set);
  }
  for (const TokenSet& set : IntegerSets()) {
    benchmark::RegisterBenchmark((std::string("ConvertIntegerToken/") + set.name).c_str(),
                                 ConvertInteger, set);
    benchmark::RegisterBenchmark((std::string("strtol/") + set.name).c_str(), Strtol, set);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();

// The fast exact models against the plain ones they replace (tests/model/reference), before a
// sweep trusts them: model_agreement [COUNT [SEED]] [--jobs N] draws COUNT values from SEED
// (CONSOLE_TEST_SEED unless given, else a fixed one) and compares the two models on each, field
// by field and token by token, to the last digit and the last bit. Each value gives:
// - a double with every biased exponent in turn (subnormals, infinities and NaNs among them)
//   and a random significand, in the sweep's five formats and two random ones (widths and
//   decimals of any size and sign);
// - a float with every biased exponent in turn, in the sweep's five formats, and its shortest
//   text as a real token, as the sweep checks it;
// - the shortest text of the double as a real token, and a generated token of any form and
//   size (long mantissas, the edges of the extended range, saturated exponents, malformed).
// Prints the first disagreements and the counts; exit status 1 on any disagreement, with the
// command that runs the test suite's short run again with its seed.
//
// model_agreement --speed COUNT: the processor time a value of the sweep's six checks takes with
// the plain models, with the fast models and with the library, on COUNT random float32 patterns.
#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/float32/float32_checks.h"
#include "tests/model/number_tokens_model.h"
#include "tests/model/real_field_model.h"
#include "tests/model/reference/number_tokens_model.h"
#include "tests/model/reference/real_field_model.h"
#include "tests/number_tokens/token_generator.h"

namespace {

using float32_sweep::kFieldFormats;

constexpr long long kReportedDisagreements = 20;

bool SameToken(const model::RealTokenModel& a, const model::RealTokenModel& b) {
  return a.outcome == b.outcome && a.value.negative == b.value.negative &&
         a.value.overflow == b.value.overflow && a.value.significand == b.value.significand &&
         a.value.exponent == b.value.exponent;
}

std::string Describe(const model::RealTokenModel& t) {
  return std::string(number_tokens_test::OutcomeName(t.outcome)) +
         (t.value.negative ? " -" : " +") + (t.value.overflow ? "overflow " : "") +
         t.value.significand.str() + "p" + std::to_string(t.value.exponent);
}

struct Counts {
  long long fields = 0;
  long long tokens = 0;
  long long disagreements = 0;
};

class Comparer {
 public:
  explicit Comparer(std::mutex& printing) : printing_(printing) {}

  void Field(std::uint64_t bits, model::FieldModeler& modeler, std::int32_t width,
             std::int32_t decimals) {
    ++counts.fields;
    const std::string fast = modeler.Field(width, decimals).text;
    const std::string plain = model::reference::ModelField(bits, width, decimals).text;
    if (fast != plain) {
      Disagree("field of bits 0x%016llX width %d decimals %d: fast \"%s\", plain \"%s\"\n",
               static_cast<unsigned long long>(bits), width, decimals, fast.c_str(), plain.c_str());
    }
  }

  void Token(std::string_view token) {
    ++counts.tokens;
    const model::RealTokenModel fast = model::ModelRealToken(token);
    const model::RealTokenModel plain = model::reference::ModelRealToken(token);
    if (!SameToken(fast, plain)) {
      Disagree("token \"%s\": fast %s, plain %s\n", number_tokens_test::Printable(token).c_str(),
               Describe(fast).c_str(), Describe(plain).c_str());
    }
  }

  Counts counts;

 private:
  template <typename... Args>
  void Disagree(const char* format, Args... args) {
    if (++counts.disagreements <= kReportedDisagreements) {
      const std::lock_guard<std::mutex> lock(printing_);
      std::printf(format, args...);
      std::fflush(stdout);
    }
  }

  std::mutex& printing_;
};

std::int32_t AnyWidthOrDecimals(std::mt19937_64& random, bool decimals) {
  constexpr std::int32_t kExtremes[] = {INT32_MIN, -1, 0, 215, 216, 217, 255, 256, INT32_MAX};
  switch (random() % 4) {
    case 0:
      return kExtremes[random() % std::size(kExtremes)];
    case 1:
      return static_cast<std::int32_t>(random() % 41) - 20;
    default:
      return static_cast<std::int32_t>(random() % (decimals ? 230 : 300));
  }
}

// Values `first`, `first + step`, ... below `count`.
Counts Compare(long long first, long long step, long long count, std::uint64_t seed,
               std::mutex& printing) {
  std::mt19937_64 random(seed + static_cast<std::uint64_t>(first));
  number_tokens_test::TokenGenerator tokens(seed ^ (0x9E37'79B9'7F4A'7C15 * (first + 1)));
  Comparer compare(printing);
  for (long long i = first; i < count; i += step) {
    const std::uint64_t sign = (random() & 1) << 63;
    const long long turn = i / 2;
    if (i % 2 == 0) {
      // A double with the next biased exponent in turn: one field, in one of the sweep's five
      // formats or in a random one, and a token, its shortest text or a generated one.
      const std::uint64_t bits = sign | (static_cast<std::uint64_t>(turn % 2048) << 52) |
                                 (random() & ((std::uint64_t{1} << 52) - 1));
      model::FieldModeler fields(bits);
      const long long form = turn / 2048 % 7;
      if (form < 5) {
        compare.Field(bits, fields, kFieldFormats[form].width, kFieldFormats[form].decimals);
      } else {
        compare.Field(bits, fields, AnyWidthOrDecimals(random, false),
                      AnyWidthOrDecimals(random, true));
      }
      const double x = std::bit_cast<double>(bits);
      if (turn / 2048 % 2 == 0 && x == x) {
        char text[64];
        const std::to_chars_result written = std::to_chars(text, text + sizeof text, x);
        compare.Token(std::string_view(text, static_cast<std::size_t>(written.ptr - text)));
      } else {
        compare.Token(tokens.RealToken());
      }
    } else {
      // A float with the next biased exponent in turn, as the sweep checks it: its fields in the
      // five formats in the sweep's order from one modeler, which shares the stages between
      // them, one of them held against the plain model; its shortest text as a token.
      const auto bits = static_cast<std::uint32_t>(
          (sign >> 32) | (static_cast<std::uint32_t>(turn % 256) << 23) | (random() & 0x7F'FFFF));
      const std::uint64_t widened =
          std::bit_cast<std::uint64_t>(static_cast<double>(std::bit_cast<float>(bits)));
      model::FieldModeler fields(widened);
      const long long compared = turn / 256 % 5;
      for (long long k = 0; k < compared; ++k) {
        fields.Text(kFieldFormats[k].width, kFieldFormats[k].decimals);
      }
      compare.Field(widened, fields, kFieldFormats[compared].width,
                    kFieldFormats[compared].decimals);
      if (!float32_sweep::IsNan(bits)) {
        compare.Token(float32_sweep::ShortestTextOf(std::bit_cast<float>(bits)).view());
      }
    }
  }
  return compare.counts;
}

int Agreement(long long count, std::uint64_t seed, unsigned jobs) {
  std::mutex printing;
  std::vector<Counts> counts(jobs);
  std::vector<std::thread> threads;
  const auto start = std::chrono::steady_clock::now();
  for (unsigned j = 0; j < jobs; ++j) {
    threads.emplace_back([&, j] { counts[j] = Compare(j, jobs, count, seed, printing); });
  }
  for (std::thread& thread : threads) thread.join();
  Counts total;
  for (const Counts& c : counts) {
    total.fields += c.fields;
    total.tokens += c.tokens;
    total.disagreements += c.disagreements;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "seed %llu: %lld values, %lld fields and %lld real tokens compared, %lld disagreements "
      "(%.0f s, %u jobs)\n",
      static_cast<unsigned long long>(seed), count, total.fields, total.tokens, total.disagreements,
      seconds, jobs);
  if (total.disagreements != 0) {
    std::printf(
        "replay with: CONSOLE_TEST_SEED=%llu ctest --test-dir %s -R "
        "'^float32_fast_models_agree$' --output-on-failure\n",
        static_cast<unsigned long long>(seed), CONSOLE_TEST_BUILD_DIR);
  }
  return total.disagreements == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

// The sweep's six checks, timed for each of the plain models, the fast models and the library.
int Speed(long long count) {
  std::mt19937_64 random(41);
  std::vector<std::uint32_t> patterns;
  while (static_cast<long long>(patterns.size()) < count) {
    const auto bits = static_cast<std::uint32_t>(random());
    if (!float32_sweep::IsNan(bits)) patterns.push_back(bits);
  }
  std::size_t sink = 0;  // keeps every result in use
  // The thread's processor time, so that other work on a shared machine does not count.
  const auto processorSeconds = [] {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
  };
  const auto timed = [&](const char* what, auto&& check) {
    const double start = processorSeconds();
    for (const std::uint32_t bits : patterns) check(bits);
    const double seconds = processorSeconds() - start;
    std::printf("%-14s %8.3f us a value\n", what, seconds * 1e6 / static_cast<double>(count));
    return seconds;
  };
  const double plain = timed("plain models", [&](std::uint32_t bits) {
    const float f = std::bit_cast<float>(bits);
    const std::uint64_t doubleBits = std::bit_cast<std::uint64_t>(static_cast<double>(f));
    for (const float32_sweep::FieldFormat format : kFieldFormats) {
      sink += model::reference::ModelField(doubleBits, format.width, format.decimals).text.size();
    }
    sink += static_cast<std::size_t>(
        model::reference::ModelRealToken(float32_sweep::ShortestTextOf(f).view()).value.exponent);
  });
  const double fast = timed("fast models", [&](std::uint32_t bits) {
    const float f = std::bit_cast<float>(bits);
    model::FieldModeler modeler(static_cast<double>(f));
    for (const float32_sweep::FieldFormat format : kFieldFormats) {
      sink += modeler.Field(format.width, format.decimals).text.size();
    }
    sink += static_cast<std::size_t>(
        model::ModelRealToken(float32_sweep::ShortestTextOf(f).view()).value.exponent);
  });
  timed("library", [&](std::uint32_t bits) {
    const float f = std::bit_cast<float>(bits);
    console::FieldText field;
    for (const float32_sweep::FieldFormat format : kFieldFormats) {
      sink += float32_sweep::LibraryField(field, static_cast<double>(f), format).size();
    }
    sink += static_cast<std::size_t>(
        float32_sweep::LibraryToken(float32_sweep::ShortestTextOf(f).view()).outcome);
  });
  std::printf(
      "%lld values (%s type): the fast models take 1/%.1f of the plain models' time (%zu)\n", count,
      float32_sweep::kTypeName, plain / fast, sink % 10);
  return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> positional;
  unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
  bool speed = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--jobs" && i + 1 < argc) {
      jobs = static_cast<unsigned>(std::max(1L, std::strtol(argv[++i], nullptr, 10)));
    } else if (argument == "--speed") {
      speed = true;
    } else if (!argument.empty() && argument[0] != '-') {
      positional.push_back(argument);
    } else {
      std::fprintf(stderr, "usage: %s [COUNT [SEED]] [--jobs N] | --speed COUNT\n", argv[0]);
      return 2;
    }
  }
  const long long count = positional.size() > 0 ? std::atoll(positional[0].c_str()) : 100000;
  if (speed) return Speed(count);
  std::uint64_t seed = 41;
  const char* seedText =
      positional.size() > 1 ? positional[1].c_str() : std::getenv("CONSOLE_TEST_SEED");
  if (seedText != nullptr && seedText[0] != '\0') {
    char* end = nullptr;
    seed = std::strtoull(seedText, &end, 0);
    if (*end != '\0') {
      std::fprintf(stderr, "%s: the seed %s is not a number\n", argv[0], seedText);
      return 2;
    }
  }
  return Agreement(count, seed, jobs);
}

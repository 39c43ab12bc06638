// The long differential run of the software extended format against the x87, outside the test
// suite:
//
//   extended_differential [--count N] [--seed S] [--kind NAME]
//
// runs N cases (default 1000000) of every kind, or of the one named, from seed S, and prints
// for each kind how many of its results agreed with the hardware in every bit. Ends with 1
// when any result differed, after printing the first few differing operands in hex.
#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "tests/soft_extended/operand_generator.h"
#include "tests/soft_extended/x87_differential.h"

namespace {

using soft_extended_test::Kind;

constexpr std::uint64_t kDefaultCount = 1000000;
constexpr std::uint64_t kDefaultSeed = 0x5EED'80B1;
constexpr std::size_t kReportedMismatches = 8;
// Cases per chunk between progress lines on standard error.
constexpr std::uint64_t kProgressChunk = 100'000'000;

bool ParseNumber(const char* text, std::uint64_t& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtoull(text, &end, 0);
  return errno == 0 && end != text && *end == '\0';
}

int Usage() {
  std::fprintf(stderr, "usage: extended_differential [--count N] [--seed S] [--kind NAME]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t count = kDefaultCount;
  std::uint64_t seed = kDefaultSeed;
  const char* only = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (i + 1 >= argc) return Usage();
    if (std::strcmp(argv[i], "--count") == 0) {
      if (!ParseNumber(argv[++i], count)) return Usage();
    } else if (std::strcmp(argv[i], "--seed") == 0) {
      if (!ParseNumber(argv[++i], seed)) return Usage();
    } else if (std::strcmp(argv[i], "--kind") == 0) {
      only = argv[++i];
    } else {
      return Usage();
    }
  }

  bool allAgreed = true;
  bool ranAny = false;
  for (const Kind kind : soft_extended_test::kAllKinds) {
    if (only != nullptr && std::strcmp(only, soft_extended_test::KindName(kind)) != 0) continue;
    ranAny = true;
    const std::clock_t start = std::clock();
    // Run in chunks, each from a seed of its own derived from the given one, so that progress
    // shows on a long run; the chunk's seed is printed with any mismatch.
    std::uint64_t agreed = 0;
    std::uint64_t total = 0;
    std::size_t reported = 0;
    for (std::uint64_t chunk = 0; total < count; ++chunk) {
      const std::uint64_t n = count - total < kProgressChunk ? count - total : kProgressChunk;
      const std::uint64_t chunkSeed = seed + chunk;
      const soft_extended_test::Tally tally =
          soft_extended_test::RunDifferential(kind, chunkSeed, n, kReportedMismatches - reported);
      for (const std::string& mismatch : tally.mismatches) {
        std::printf("mismatch (seed 0x%" PRIX64 "): %s\n", chunkSeed, mismatch.c_str());
      }
      reported += tally.mismatches.size();
      agreed += tally.agreed;
      total += tally.total;
      if (total < count) {
        std::fprintf(stderr, "%s: %" PRIu64 " of %" PRIu64 " done, %" PRIu64 " disagreed\n",
                     soft_extended_test::KindName(kind), total, count, total - agreed);
      }
    }
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    std::printf("%s: agreed %" PRIu64 " of %" PRIu64 " (seed 0x%" PRIX64 ", %.1f s)\n",
                soft_extended_test::KindName(kind), agreed, total, seed, seconds);
    std::fflush(stdout);
    if (agreed != total) allAgreed = false;
  }
  if (!ranAny) return Usage();
  return allAgreed ? EXIT_SUCCESS : EXIT_FAILURE;
}

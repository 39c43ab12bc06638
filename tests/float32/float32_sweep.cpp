// Every float32 bit pattern of a range, NaNs left out, taken as a double through the real fields
// and the token converter of this build's extended type (the x87's, or the software type in a
// build with CONSOLE_SOFT_EXTENDED), against the exact models (float32_checks.h).
//
//   float32_sweep [--from BITS] [--to BITS] [--jobs N] [--record FILE] [--label TEXT]
//                 [--progress SECONDS] [--print-limit N]
//       The range FROM to TO (both included; the whole 0x00000000 to 0xFFFFFFFF unless given),
//       in blocks of 2^24 patterns shared out to N threads (every core unless given). A block in
//       which every value agreed is appended to the record FILE as one line ("x87 0x3F000000
//       0x3FFFFFFF 16777216 ..."); a run skips the blocks that the record holds for this type, so
//       that a run stopped at any point takes up where it stopped. Progress and an estimate of
//       the time left go to standard error; every mismatch goes to standard output with the
//       pattern's bits, both texts and the command that checks that pattern again. Exit status
//       0 when the record holds every block of the range, that is when every value of the range
//       has agreed, in this run or an earlier one; 1 otherwise.
//   float32_sweep --pattern BITS
//       The six checks of one pattern, each with both texts. Exit status 0 when all agreed.
//   float32_sweep --slice [--seed S]
//       The test suite's slice: a fixed stride over the whole range, and blocks drawn from the
//       seed (CONSOLE_TEST_SEED unless given, else a fixed one), about 2^20 values. Exit status 0
//       when all agreed; a failure prints the command that runs the slice again with its seed.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/float32/float32_checks.h"

namespace {

using float32_sweep::kTypeName;

constexpr std::uint64_t kBlockSize = std::uint64_t{1} << 24;
constexpr std::uint64_t kPatternCount = std::uint64_t{1} << 32;
// The slice: every kSliceStride-th pattern of the whole range, and kSliceBlocks runs of
// kSliceBlockSize consecutive patterns from places that the seed draws.
constexpr std::uint64_t kSliceStride = 8191;
constexpr int kSliceBlocks = 16;
constexpr std::uint64_t kSliceBlockSize = std::uint64_t{1} << 15;
constexpr std::uint64_t kFallbackSeed = 41;
constexpr std::uint64_t kProgressStep = 1 << 16;

// The non-NaN patterns from `first` to `last`.
std::uint64_t ValuesIn(std::uint64_t first, std::uint64_t last) {
  // The NaN patterns below `end`: those of 0x7F800001 to 0x7FFFFFFF and 0xFF800001 to 0xFFFFFFFF.
  const auto nansBelow = [](std::uint64_t end) {
    const auto overlap = [end](std::uint64_t low, std::uint64_t high) {
      return end > low ? std::min(end, high) - low : 0;
    };
    return overlap(0x7F80'0001, 0x8000'0000) + overlap(0xFF80'0001, 0x1'0000'0000);
  };
  return (last + 1 - first) - (nansBelow(last + 1) - nansBelow(first));
}

// Prints mismatches, whole lines at a time, up to a limit, and counts them all.
class Printer {
 public:
  Printer(std::string program, std::uint64_t limit) : program_(std::move(program)), limit_(limit) {}

  void Mismatch(std::uint32_t bits, const float32_sweep::Mismatch& m) {
    const std::uint64_t count = ++count_;
    if (count > limit_) return;
    char pattern[16];
    std::snprintf(pattern, sizeof pattern, "0x%08X", static_cast<unsigned>(bits));
    const std::string line =
        std::string("MISMATCH ") + kTypeName + " " + pattern + " (" +
        std::string(float32_sweep::ShortestTextOf(std::bit_cast<float>(bits)).view()) + ") " +
        m.check + ": library " + m.library + ", model " + m.model + "; check again: " + program_ +
        " --pattern " + pattern + "\n";
    const std::lock_guard<std::mutex> lock(mutex_);
    std::fputs(line.c_str(), stdout);
    if (count == limit_) std::printf("(no further mismatches printed)\n");
    std::fflush(stdout);
  }

  std::uint64_t Count() const { return count_; }

 private:
  std::string program_;
  std::uint64_t limit_;
  std::atomic<std::uint64_t> count_{0};
  std::mutex mutex_;
};

// Checks every non-NaN pattern from `first` to `last`; gives the mismatches, and adds the
// values checked to `progress` as it goes.
std::uint64_t CheckRange(std::uint64_t first, std::uint64_t last, Printer& printer,
                         std::atomic<std::uint64_t>& progress) {
  std::uint64_t mismatches = 0;
  std::uint64_t pending = 0;
  for (std::uint64_t p = first; p <= last; ++p) {
    const auto bits = static_cast<std::uint32_t>(p);
    if (float32_sweep::IsNan(bits)) continue;
    mismatches += static_cast<std::uint64_t>(float32_sweep::CheckPattern(
        bits, [&](const float32_sweep::Mismatch& m, bool) { printer.Mismatch(bits, m); }));
    if (++pending == kProgressStep) {
      progress += pending;
      pending = 0;
    }
  }
  progress += pending;
  return mismatches;
}

std::string Duration(double seconds) {
  const auto total = static_cast<long long>(seconds + 0.5);
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%lldh %02lldm", total / 3600, total / 60 % 60);
  } else {
    std::snprintf(text, sizeof text, "%lldm %02llds", total / 60, total % 60);
  }
  return text;
}

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// The ranges that a record holds for this type, merged: sorted, none touching another.
std::vector<std::pair<std::uint64_t, std::uint64_t>> RecordedRanges(const std::string& path) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
  std::ifstream record(path);
  std::string line;
  while (std::getline(record, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string type, first, last;
    if (!(fields >> type >> first >> last) || type != kTypeName) continue;
    ranges.emplace_back(std::stoull(first, nullptr, 0), std::stoull(last, nullptr, 0));
  }
  std::sort(ranges.begin(), ranges.end());
  std::vector<std::pair<std::uint64_t, std::uint64_t>> merged;
  for (const auto& range : ranges) {
    if (!merged.empty() && range.first <= merged.back().second + 1) {
      merged.back().second = std::max(merged.back().second, range.second);
    } else {
      merged.push_back(range);
    }
  }
  return merged;
}

bool Covered(const std::vector<std::pair<std::uint64_t, std::uint64_t>>& ranges,
             std::uint64_t first, std::uint64_t last) {
  for (const auto& range : ranges) {
    if (range.first <= first && last <= range.second) return true;
  }
  return false;
}

struct Options {
  std::uint64_t from = 0;
  std::uint64_t to = kPatternCount - 1;
  unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
  std::string record = CONSOLE_FLOAT32_SWEEP_RECORD;
  std::string label = "-";
  double progressSeconds = 60;
  std::uint64_t printLimit = UINT64_MAX;
};

int Sweep(const Options& options, const std::string& program) {
  struct Block {
    std::uint64_t first, last;
  };
  const auto recorded = RecordedRanges(options.record);
  std::vector<Block> blocks;
  std::uint64_t earlierValues = 0, valuesToDo = 0;
  for (std::uint64_t start = options.from / kBlockSize * kBlockSize; start <= options.to;
       start += kBlockSize) {
    const Block block{std::max(start, options.from), std::min(start + kBlockSize - 1, options.to)};
    if (Covered(recorded, block.first, block.last)) {
      earlierValues += ValuesIn(block.first, block.last);
    } else {
      blocks.push_back(block);
      valuesToDo += ValuesIn(block.first, block.last);
    }
  }
  std::fprintf(stderr,
               "%s: patterns 0x%08llX to 0x%08llX: %zu blocks (%llu values) to check, %llu values "
               "already in %s; %u jobs\n",
               kTypeName, static_cast<unsigned long long>(options.from),
               static_cast<unsigned long long>(options.to), blocks.size(),
               static_cast<unsigned long long>(valuesToDo),
               static_cast<unsigned long long>(earlierValues), options.record.c_str(),
               options.jobs);

  Printer printer(program, options.printLimit);
  std::atomic<std::size_t> nextBlock{0};
  std::atomic<std::uint64_t> progress{0};
  std::atomic<std::uint64_t> cleanValues{0};
  std::atomic<std::size_t> cleanBlocks{0};
  std::mutex recordMutex;
  std::FILE* record = std::fopen(options.record.c_str(), "a");
  if (record == nullptr) {
    std::fprintf(stderr, "%s: cannot open the record %s\n", program.c_str(),
                 options.record.c_str());
    return EXIT_FAILURE;
  }
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (unsigned j = 0; j < options.jobs; ++j) {
    threads.emplace_back([&] {
      for (;;) {
        const std::size_t index = nextBlock++;
        if (index >= blocks.size()) return;
        const Block block = blocks[index];
        const std::uint64_t mismatches = CheckRange(block.first, block.last, printer, progress);
        if (mismatches != 0) continue;
        const std::uint64_t values = ValuesIn(block.first, block.last);
        cleanValues += values;
        ++cleanBlocks;
        const std::lock_guard<std::mutex> lock(recordMutex);
        std::fprintf(record, "%s 0x%08llX 0x%08llX %llu %s %s\n", kTypeName,
                     static_cast<unsigned long long>(block.first),
                     static_cast<unsigned long long>(block.last),
                     static_cast<unsigned long long>(values), UtcNow().c_str(),
                     options.label.c_str());
        std::fflush(record);
      }
    });
  }

  // Progress until the threads are done.
  std::mutex doneMutex;
  std::condition_variable doneSignal;
  bool done = false;
  std::thread watcher([&] {
    std::unique_lock<std::mutex> lock(doneMutex);
    for (;;) {
      if (doneSignal.wait_for(lock, std::chrono::duration<double>(options.progressSeconds),
                              [&] { return done; })) {
        return;
      }
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const std::uint64_t checked = progress;
      const double rate = static_cast<double>(checked) / seconds;
      const double left = rate > 0 ? static_cast<double>(valuesToDo - checked) / rate : 0;
      std::fprintf(stderr,
                   "%s: %.2f%% (%llu of %llu values), %llu mismatches, %.0f values/s, "
                   "about %s left\n",
                   kTypeName,
                   100.0 * static_cast<double>(checked) /
                       static_cast<double>(std::max<std::uint64_t>(valuesToDo, 1)),
                   static_cast<unsigned long long>(checked),
                   static_cast<unsigned long long>(valuesToDo),
                   static_cast<unsigned long long>(printer.Count()), rate, Duration(left).c_str());
    }
  });
  for (std::thread& thread : threads) thread.join();
  {
    const std::lock_guard<std::mutex> lock(doneMutex);
    done = true;
  }
  doneSignal.notify_one();
  watcher.join();
  std::fclose(record);

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const bool allAgreed = cleanBlocks == blocks.size();
  std::printf(
      "%s: patterns 0x%08llX to 0x%08llX: %llu values checked in this run, %llu mismatches; "
      "%llu values agreed in earlier runs; %s; %s wall time, %u jobs\n",
      kTypeName, static_cast<unsigned long long>(options.from),
      static_cast<unsigned long long>(options.to), static_cast<unsigned long long>(progress.load()),
      static_cast<unsigned long long>(printer.Count()),
      static_cast<unsigned long long>(earlierValues),
      allAgreed ? "every value of the range agreed" : "NOT every value of the range agreed",
      Duration(seconds).c_str(), options.jobs);
  return allAgreed ? EXIT_SUCCESS : EXIT_FAILURE;
}

int OnePattern(std::uint32_t bits) {
  std::printf("%s 0x%08X (%s, as a double %.17g)\n", kTypeName, static_cast<unsigned>(bits),
              std::string(float32_sweep::ShortestTextOf(std::bit_cast<float>(bits)).view()).c_str(),
              static_cast<double>(std::bit_cast<float>(bits)));
  if (float32_sweep::IsNan(bits)) {
    std::printf("a NaN: not checked\n");
    return EXIT_SUCCESS;
  }
  const int mismatches = float32_sweep::CheckPattern(
      bits,
      [](const float32_sweep::Mismatch& m, bool agreed) {
        std::printf("%-8s %s: library %s, model %s\n", agreed ? "agree" : "MISMATCH",
                    m.check.c_str(), m.library.c_str(), m.model.c_str());
      },
      true);
  return mismatches == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

// splitmix64: the seed's places for the slice's blocks.
std::uint64_t NextRandom(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E37'79B9'7F4A'7C15);
  z = (z ^ (z >> 30)) * 0xBF58'476D'1CE4'E5B9;
  z = (z ^ (z >> 27)) * 0x94D0'49BB'1331'11EB;
  return z ^ (z >> 31);
}

int Slice(std::uint64_t seed, const Options& options, const std::string& program) {
  Printer printer(program, options.printLimit);
  std::atomic<std::uint64_t> checked{0};
  const auto start = std::chrono::steady_clock::now();
  std::uint64_t mismatches = 0;
  for (std::uint64_t p = 0; p < kPatternCount; p += kSliceStride) {
    mismatches += CheckRange(p, p, printer, checked);
  }
  std::uint64_t state = seed;
  for (int i = 0; i < kSliceBlocks; ++i) {
    const std::uint64_t first = NextRandom(state) % (kPatternCount - kSliceBlockSize + 1);
    mismatches += CheckRange(first, first + kSliceBlockSize - 1, printer, checked);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s slice, seed %llu: %llu values, %llu mismatches (%.1f s)\n", kTypeName,
              static_cast<unsigned long long>(seed),
              static_cast<unsigned long long>(checked.load()),
              static_cast<unsigned long long>(mismatches), seconds);
  if (mismatches != 0) {
    std::printf(
        "replay with: CONSOLE_TEST_SEED=%llu ctest --test-dir %s -R '^float32_slice$' "
        "--output-on-failure\n",
        static_cast<unsigned long long>(seed), CONSOLE_TEST_BUILD_DIR);
  }
  return mismatches == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

bool ParseNumber(const char* text, std::uint64_t& value) {
  char* end = nullptr;
  value = std::strtoull(text, &end, 0);
  return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argv[0];
  Options options;
  enum class Mode { Sweep, Pattern, Slice } mode = Mode::Sweep;
  std::uint64_t pattern = 0;
  std::uint64_t seed = kFallbackSeed;
  bool seedGiven = false;
  bool usage = false;
  for (int i = 1; i < argc && !usage; ++i) {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    std::uint64_t number = 0;
    if (argument == "--slice") {
      mode = Mode::Slice;
    } else if (!hasValue) {
      usage = true;
    } else if (argument == "--record") {
      options.record = argv[++i];
    } else if (argument == "--label") {
      options.label = argv[++i];
    } else if (!ParseNumber(argv[++i], number)) {
      usage = true;
    } else if (argument == "--from" && number < kPatternCount) {
      options.from = number;
    } else if (argument == "--to" && number < kPatternCount) {
      options.to = number;
    } else if (argument == "--jobs" && number >= 1 && number <= 1024) {
      options.jobs = static_cast<unsigned>(number);
    } else if (argument == "--progress" && number >= 1) {
      options.progressSeconds = static_cast<double>(number);
    } else if (argument == "--print-limit") {
      options.printLimit = number;
    } else if (argument == "--pattern" && number < kPatternCount) {
      mode = Mode::Pattern;
      pattern = number;
    } else if (argument == "--seed") {
      seed = number;
      seedGiven = true;
    } else {
      usage = true;
    }
  }
  if (usage || options.from > options.to) {
    std::fprintf(stderr,
                 "usage: %s [--from BITS] [--to BITS] [--jobs N] [--record FILE] [--label TEXT] "
                 "[--progress SECONDS] [--print-limit N]\n"
                 "       %s --pattern BITS\n"
                 "       %s --slice [--seed S] [--print-limit N]\n",
                 argv[0], argv[0], argv[0]);
    return 2;
  }
  switch (mode) {
    case Mode::Pattern:
      return OnePattern(static_cast<std::uint32_t>(pattern));
    case Mode::Slice:
      if (!seedGiven) {
        const char* text = std::getenv("CONSOLE_TEST_SEED");
        if (text != nullptr && text[0] != '\0' && !ParseNumber(text, seed)) {
          std::fprintf(stderr, "CONSOLE_TEST_SEED=%s is not a number\n", text);
          return EXIT_FAILURE;
        }
      }
      return Slice(seed, options, program);
    case Mode::Sweep:
      break;
  }
  return Sweep(options, program);
}

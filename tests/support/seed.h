#pragma once
// The seed of a random test: CONSOLE_TEST_SEED from the environment (CI passes a new one each
// run), else the test's own fixed seed, so that a developer's run repeats itself. Every failure
// of a test that traces its seed carries the seed and the command that runs the test again
// with it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace console_test {

inline constexpr const char* kSeedVariable = "CONSOLE_TEST_SEED";

// CONSOLE_TEST_SEED (decimal, or hexadecimal after 0x) when it is set, else `fallback`. A value
// that is not a number fails the test that asked.
inline std::uint64_t TestSeed(std::uint64_t fallback) {
  const char* text = std::getenv(kSeedVariable);
  if (text == nullptr || text[0] == '\0') return fallback;
  char* end = nullptr;
  const unsigned long long seed = std::strtoull(text, &end, 0);
  if (*end != '\0') {
    ADD_FAILURE() << kSeedVariable << "=" << text << " is not a number; the seed " << fallback
                  << " is used";
    return fallback;
  }
  return seed;
}

// The line that names the seed and the command that replays the running test with it.
inline std::string ReplayLine(std::uint64_t seed) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name()
                                     : std::string("?");
  std::string pattern;
  for (const char c : name) {
    if (c == '.' || c == '*' || c == '+' || c == '?' || c == '(' || c == ')' || c == '[' ||
        c == ']') {
      pattern += '\\';
    }
    pattern += c;
  }
  return "random inputs from seed " + std::to_string(seed) + "; replay with: " + kSeedVariable +
         "=" + std::to_string(seed) + " ctest --test-dir " CONSOLE_TEST_BUILD_DIR " -R '^" +
         pattern + "$' --output-on-failure";
}

}  // namespace console_test

// The seed of this random test (CONSOLE_TEST_SEED, else `fallback`), named with the command that
// replays it in every failure below this point of the scope.
#define CONSOLE_TEST_SEED(variable, fallback)                        \
  const std::uint64_t variable = ::console_test::TestSeed(fallback); \
  SCOPED_TRACE(::console_test::ReplayLine(variable))

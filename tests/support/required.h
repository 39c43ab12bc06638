#pragma once
// Tests that cannot run on this machine (a tool missing, /proc unreadable, a fixture being
// recorded): skipped, with the reason, on a developer's machine; failed where every test is
// required, which CI asks for by setting CONSOLE_TESTS_REQUIRE_ALL.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace console_test {

inline constexpr const char* kRequireAllVariable = "CONSOLE_TESTS_REQUIRE_ALL";

// True when CONSOLE_TESTS_REQUIRE_ALL is set to anything but empty or 0.
inline bool AllTestsRequired() {
  const char* value = std::getenv(kRequireAllVariable);
  return value != nullptr && value[0] != '\0' && std::string_view(value) != "0";
}

}  // namespace console_test

// Ends the test here: a skip with `why`, or a failure with it where every test is required.
#define CONSOLE_SKIP_UNLESS_REQUIRED(why)                                        \
  do {                                                                           \
    const std::string consoleWhy_ = (why);                                       \
    if (::console_test::AllTestsRequired()) {                                    \
      GTEST_FAIL() << consoleWhy_ << " (" << ::console_test::kRequireAllVariable \
                   << " is set: nothing may be skipped)";                        \
    }                                                                            \
    GTEST_SKIP() << consoleWhy_;                                                 \
  } while (false)

// Where the build put the programs under test. Each path is defined by the build only for the
// programs it builds; a test of a program the build lacks is skipped.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace e2e {

inline std::optional<std::string> ProgramPath(std::string_view name) {
  struct Known {
    std::string_view name;
    const char* path;
  };
  static constexpr Known kPrograms[] = {
#ifdef E2E_PATH_GREETECHO
      {"greetecho", E2E_PATH_GREETECHO},
#endif
#ifdef E2E_PATH_GREETRELAY
      {"greetrelay", E2E_PATH_GREETRELAY},
#endif
#ifdef E2E_PATH_SPHEREVAR
      {"spherevar", E2E_PATH_SPHEREVAR},
#endif
#ifdef E2E_PATH_SPHERERET
      {"sphereret", E2E_PATH_SPHERERET},
#endif
#ifdef E2E_PATH_MEANCALC
      {"meancalc", E2E_PATH_MEANCALC},
#endif
      {"", nullptr},
  };
  for (const Known& program : kPrograms) {
    if (program.path != nullptr && program.name == name) return std::string(program.path);
  }
  return std::nullopt;
}

// The root of the source tree, against which relative source paths of the line tables resolve.
inline constexpr const char* kSourceDirectory = E2E_SOURCE_DIR;

}  // namespace e2e

// Sets `variable` to the path of the program `name`, or skips the test when it is not built.
#define E2E_REQUIRE_PROGRAM(variable, name)                                    \
  std::string variable;                                                        \
  if (const std::optional<std::string> e2eFound_ = ::e2e::ProgramPath(name)) { \
    variable = *e2eFound_;                                                     \
  } else {                                                                     \
    GTEST_SKIP() << (name) << " is not part of this build";                    \
  }

// The fixture of the table-driven dialogue tests: each row of a table runs once with its input
// on a pipe that ends after it and its output and error on pipes, and once from a file into
// files, which must give the same bytes.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "tests/e2e/program_runner.h"

namespace e2e {

enum class Route { Pipe, Files };
inline constexpr Route kRoutes[] = {Route::Pipe, Route::Files};

inline void PrintTo(Route route, std::ostream* out) {
  *out << (route == Route::Pipe ? "pipe" : "files");
}

// Program: a type with the program's `name`; Row: a type with a `name` and the whole `input`.
template <typename Program, typename Row>
class DialogueThrough : public ::testing::TestWithParam<std::tuple<Program, Row, Route>> {
 public:
  using Param = std::tuple<Program, Row, Route>;

  // program_row_Pipe or program_row_Files.
  static std::string Name(const ::testing::TestParamInfo<Param>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name +
           (std::get<2>(info.param) == Route::Pipe ? "_Pipe" : "_Files");
  }

 protected:
  const Program& program() const { return std::get<0>(this->GetParam()); }
  const Row& row() const { return std::get<1>(this->GetParam()); }
  // The row's input through a pipe, or from a file into files.
  ProcessSetup RouteSetup() const {
    return std::get<2>(this->GetParam()) == Route::Pipe
               ? ProcessSetup::WithInput(InputSetup::Bytes(row().input))
               : ProcessSetup::ThroughFiles(row().input);
  }
};

}  // namespace e2e

// Where the address of a greeting program's failure report must lead: the check that closes one
// of its statements. Shared by the greeting programs' failure tests and the fault matrix.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/greet_programs.h"
#include "tests/e2e/report_check.h"

namespace e2e {

// The echo statement of greetrelay stands in ShowGreeting, which the compiler may inline into
// the main block; every other statement stands in the main block.
inline ExpectedSource StatementOf(const GreetProgram& program, GreetStatement statement) {
  const bool inRoutine =
      std::string_view(program.name) == kGreetRelay.name && statement == GreetStatement::Echo;
  std::vector<std::string> functions{"MainBlock"};
  if (inRoutine) functions.insert(functions.begin(), "ShowGreeting");
  return {program.SourceFile(), functions, program.Statement(statement) + " CheckIo();"};
}

}  // namespace e2e

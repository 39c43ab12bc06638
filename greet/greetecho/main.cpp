// greetecho: asks for a greeting and echoes it behind a fixed text. The line end of the
// greeting stays unread, so the closing wait returns at once and the program ends after the echo.
#include <string>

#include "console/frame.h"
#include "console/input.h"
#include "console/output.h"

using namespace console;

namespace {

std::string greeting;

// clang-format off
void MainBlock() {
  WriteText("Zadej pozdrav: "); EndWrite(); CheckIo();
  greeting = ReadText(); CheckIo();
  WriteText("Zadany pozdrav je:"); WriteText(greeting); EndLine(); CheckIo();
  SkipLine(); CheckIo();
}
// clang-format on

}  // namespace

int main() { RunProgram(MainBlock); }

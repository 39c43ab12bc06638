// greetecho: asks for a greeting and echoes it behind a fixed text. The line end of the
// greeting stays unread, so the closing wait returns at once and the program ends after the echo.
#include "console/dialogue.h"

using namespace console;

namespace {

ByteString greeting;

// The end-to-end tests find each statement of the main block by its text, to check that a
// failure report's address names it: keep each statement on one line.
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

// greetrelay: asks for a greeting, reads the whole line, echoes it through ShowGreeting and
// waits for Enter.
#include <string>

#include "console/dialogue.h"

using namespace console;

namespace {

std::string greeting;

// The end-to-end tests find each statement of the main block by its text, to check that a
// failure report's address names it: keep each statement on one line.
// clang-format off
// Takes its own copy of the text.
void ShowGreeting(std::string text) {
  WriteText("Zadany pozdrav je:"); WriteText(text); EndLine(); CheckIo();
}

void MainBlock() {
  WriteText("Zadej pozdrav: "); EndWrite(); CheckIo();
  greeting = ReadText(); SkipLine(); CheckIo();
  ShowGreeting(greeting);
  SkipLine(); CheckIo();
}
// clang-format on

}  // namespace

int main() { RunProgram(MainBlock); }

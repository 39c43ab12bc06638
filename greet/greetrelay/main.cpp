// greetrelay: asks for a greeting, reads the whole line, echoes it through ShowGreeting and
// waits for Enter.
#include "console/dialogue.h"

using namespace console;

namespace {

ByteString greeting;

// The end-to-end tests find each statement of the main block by its text, to check that a
// failure report's address names it: keep each statement on one line.
// clang-format off
// Takes the text by value, as its own copy: the copy shares the caller's bytes, which neither
// can change, so passing it copies none of them.
void ShowGreeting(ByteString text) {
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

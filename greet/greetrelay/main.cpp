// greetrelay: asks for a greeting, reads the whole line, echoes it through ShowGreeting and
// waits for Enter.
#include <string>

#include "console/frame.h"
#include "console/input.h"
#include "console/output.h"

using namespace console;

namespace {

std::string greeting;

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

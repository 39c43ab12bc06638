// sumpair: asks for two numbers on one line, prints their sum and waits for Enter.
#include "console/dialogue.h"

using namespace console;

namespace {

double first;
double second;
double sum;

// One statement a line: a failure report's address, looked up with addr2line, names the line
// of the statement that failed.
// clang-format off
void MainBlock() {
  WriteText("Zadej dve cisla:"); EndWrite(); CheckIo();
  first = StoreDouble(ReadReal()); second = StoreDouble(ReadReal()); SkipLine(); CheckIo();
  sum = StoreDouble(ExtendedSum(first, second));
  WriteText("Soucet je "); WriteFixed(sum, 0, 2); EndLine(); CheckIo();
  SkipLine(); CheckIo();
}
// clang-format on

}  // namespace

int main() { RunProgram(MainBlock); }

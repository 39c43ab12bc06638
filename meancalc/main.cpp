// meancalc: asks how many numbers follow until the count is at least 1, reads that many
// numbers one per line and prints their average rounded to a whole number.
#include <cstdint>

#include "console/dialogue.h"

using namespace console;

namespace {

std::int32_t count;
double average;

// The end-to-end tests find each statement of the main block by its text, to check that a
// failure report's address names it: keep each statement on one line.

// Reads `n` numbers, one per line, and returns their average. The running sum is added in
// extended and stored as a double after every addition; the quotient is formed in extended
// and rounded to double once more as the result.
// clang-format off
double AverageOf(std::int32_t n) {
  WriteText("Zadej cisla"); EndLine(); CheckIo();
  double sum = 0.0;
  for (std::int32_t i = 0; i < n; ++i) {
    const double number = StoreDouble(ReadReal()); SkipLine(); CheckIo();
    sum = StoreDouble(ExtendedSum(sum, number));
    // Once the input has ended for good, every number still to come reads as +0 with no code,
    // and this one was such a +0. Adding +0 gives back the sum itself for every sum but -0,
    // which it turns into +0, and that has happened now: the rest of the additions would change
    // nothing, so they are skipped. (For a count near 2^31 they would take a minute.)
    if (InputEndedBeforeToken()) break;
  }
  return StoreDouble(static_cast<Extended>(sum) / n);
}

void MainBlock() {
  do {
    WriteText("Zadej pocet cisel"); EndLine(); CheckIo();
    count = ReadInteger(); RequireToken(); SkipLine(); CheckIo();
    if (count < 1) { WriteText("Oprav zadani"); EndLine(); CheckIo(); }
  } while (count < 1);
  average = AverageOf(count);
  WriteText("Prumer ="); WriteFixed(average, 8, 0); EndLine(); CheckIo();
  SkipLine(); CheckIo();
}
// clang-format on

}  // namespace

int main() { RunProgram(MainBlock); }

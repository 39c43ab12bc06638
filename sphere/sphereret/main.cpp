// sphereret: asks for the radius of a sphere and prints the radius and the volume, computed by
// SphereVolume, which returns the volume as its value.
#include "console/dialogue.h"
#include "sphere/four_thirds_pi.h"

using namespace console;
using sphere::FourThirdsPi;

namespace {

double radius;
double volume;

// ((4/3·π × r) × r) × r in extended, rounded to double as the function's value.
double SphereVolume(double r) { return StoreDouble(FourThirdsPi * r * r * r); }

// The end-to-end tests find each statement of the main block by its text, to check that a
// failure report's address names it: keep each statement on one line.
// clang-format off
void MainBlock() {
  WriteText("Zadej polomer:"); EndWrite(); CheckIo();
  radius = StoreDouble(ReadReal()); SkipLine(); CheckIo();
  volume = SphereVolume(radius);
  WriteText("Pro r="); WriteFixed(radius, 10, 2); WriteText(" je V="); WriteFixed(volume, 5, 2); EndLine(); CheckIo();
  SkipLine(); CheckIo();
}
// clang-format on

}  // namespace

int main() { RunProgram(MainBlock); }

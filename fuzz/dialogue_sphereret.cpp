// sphereret's main block for the dialogue fuzzer: its main.cpp compiled as it stands, with main
// renamed so that the fuzzer can call it. The headers it uses come first, so that the renaming
// touches nothing but its own main.
#include <cstdint>
#include <string>

#include "console/dialogue.h"
#include "sphere/four_thirds_pi.h"

#define main SphereRetMain
#include "sphere/sphereret/main.cpp"
#undef main

// Everything a program's main block is written with: the output and input operations, the
// number readers, the extended format and its checked operations, CheckIo and the frame.
#pragma once

#include "console/checked_arithmetic.h"
#include "console/extended.h"
#include "console/frame.h"
#include "console/input.h"
#include "console/number_readers.h"
#include "console/output.h"

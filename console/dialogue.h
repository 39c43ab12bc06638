// Everything a program's main block is written with: the output and input operations, the
// number readers, the extended format and its checked operations, CheckIo and the frame.
#pragma once

#include "console/conversions/checked_arithmetic.h"
#include "console/conversions/extended.h"
#include "console/frame/frame.h"
#include "console/streams/input.h"
#include "console/streams/number_readers.h"
#include "console/streams/output.h"

// Everything a program's main block is written with: the output and input operations, the
// number readers, the extended format and its checked operations, CheckIo and the frame.
#pragma once

#include "console/conversions/checked_arithmetic.h"
#include "console/conversions/extended.h"
#include "console/frame/frame.h"
#include "console/streams/input.h"
#include "console/streams/number_readers.h"
#include "console/streams/output.h"

// The short names a main block is written with. The library's own headers define only the
// prefixed macros, so that a file that includes them can use these names for its own things.
#define CheckIo() CONSOLE_CHECK_IO()
#define StoreDouble(value) CONSOLE_STORE_DOUBLE(value)
#define ExtendedProduct(a, b) CONSOLE_EXTENDED_PRODUCT(a, b)
#define ExtendedQuotient(a, b) CONSOLE_EXTENDED_QUOTIENT(a, b)
#define ExtendedSum(a, b) CONSOLE_EXTENDED_SUM(a, b)

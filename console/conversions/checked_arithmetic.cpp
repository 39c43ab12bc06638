/*
 * With the software extended type, stores to double any value StoreIsFinite declines; otherwise
 * this compiles to nothing.
 */
#include "console/conversions/checked_arithmetic.h"

#include "console/base/call_site.h"
#include "console/base/codes.h"
#include "console/conversions/fault.h"

namespace console::detail {

#if CONSOLE_SOFT_EXTENDED
double StoreInGeneral(Extended value) { return static_cast<double>(value); }
#endif

}  // namespace console::detail

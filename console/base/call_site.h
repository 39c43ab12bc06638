// Checks that raise a failure report the address their call returns to. Right after such a
// call a marker instruction is placed that belongs to the caller's source line, so that the
// printed address, looked up with addr2line, names the statement that failed and not the one
// after it. The checks are called through the macros built on these.
#pragma once

#define CONSOLE_CALL_SITE_MARK() __asm__ volatile("nop" ::: "memory")

// A checked call without a value.
#define CONSOLE_CHECKED_CALL(call) \
  do {                             \
    call;                          \
    CONSOLE_CALL_SITE_MARK();      \
  } while (0)

// A checked call whose value is used.
#define CONSOLE_CHECKED_VALUE(call)     \
  __extension__({                       \
    auto consoleCheckedValue_ = (call); \
    CONSOLE_CALL_SITE_MARK();           \
    consoleCheckedValue_;               \
  })

// The address the current function returns to; only meaningful in a function kept out of line.
#define CONSOLE_RETURN_ADDRESS() __builtin_extract_return_addr(__builtin_return_address(0))

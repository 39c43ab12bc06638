// Checks that raise a failure report the address their call returns to. Right after such a
// call a marker instruction is placed that belongs to the caller's source line, so that the
// printed address, looked up with addr2line, names the statement that failed and not the one
// after it. The checks are called through the macros built on these.
#pragma once

// Each marker carries a number of its own (an operand the instruction does not use): a check
// that raises on its rare way is followed by nothing the program reaches, and identical such
// ways, a call and its marker, would otherwise be merged by the compiler into one, whose
// address would name one of the statements for all.
#define CONSOLE_CALL_SITE_MARK() __asm__ volatile("nop" ::"i"(__COUNTER__) : "memory")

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

// Where a function's code goes matters to the report: its address must name the statement.
//
// A check, and any function that raises at the address its call returns to, is kept out of
// line: inlined, its return address would be its caller's caller's. The rare ways of the number
// readers are kept out of line too, so that the readers' common way stays short.
#define CONSOLE_OUT_OF_LINE __attribute__((noinline))
// Inlined into every caller, even without optimisation: a function that may raise on behalf of
// the statement that calls it (a string's growth that finds no memory) is then reported at that
// statement; and the common number's conversion stays inside the reader's one pass.
#define CONSOLE_ALWAYS_INLINE [[gnu::always_inline]] inline

// Kept together in one part of the program's code, with the other functions that every number
// or block of input passes through, so that the loops over them touch few pages of code: each
// read of a block may cost the processor its cache of page translations (where the system
// isolates its own pages from the program's), and each page touched after it a walk again.
#define CONSOLE_HOT [[gnu::hot]]

// The address the current function returns to; only meaningful in a function kept out of line.
#define CONSOLE_RETURN_ADDRESS() __builtin_extract_return_addr(__builtin_return_address(0))

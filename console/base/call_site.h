// Where the code of a raise and of the number readers goes. A raise reports the address its
// call returns to; right after such a call a marker instruction is placed that belongs to the
// caller's source line, so that the printed address, looked up with addr2line, names the
// statement that failed and not the one after it. Every raise goes through CONSOLE_RAISE.
#pragma once

// Each marker carries a number of its own (an operand the instruction does not use): a check
// that raises on its rare way is followed by nothing the program reaches, and identical such
// ways, a call and its marker, would otherwise be merged by the compiler into one, whose
// address would name one of the statements for all.
#define CONSOLE_CALL_SITE_MARK() __asm__ volatile("nop" ::"i"(__COUNTER__) : "memory")

// The one way to raise at the address of the statement where it stands: `raise` is the call of
// a function kept out of line that raises at the address its call returns to, and that returns
// when it finds nothing to raise, so that no compiler takes it for a function that never
// returns. Its call is followed by the marker, and nothing after the marker is reached.
//
// Why: the address a call returns to is the byte after the call. After a call that the compiler
// knows never returns, nothing of the caller is placed: that byte is then the first of the next
// function, or lies past the caller's end, and addr2line names no line for it. The marker is an
// instruction of the raise's own source line, so the address names that line; and since nothing
// after it is reached, no register is restored between the call and the marker, which could
// otherwise be placed on another line.
#define CONSOLE_RAISE(raise)  \
  do {                        \
    raise;                    \
    CONSOLE_CALL_SITE_MARK(); \
    __builtin_unreachable();  \
  } while (0)

// For a function that raises through CONSOLE_RAISE: `value` as one the compiler cannot know in
// advance, so that a raise with a constant (an overflow's fault code) is still a call that may
// return, even in a copy of the function made for that constant.
namespace console {
template <typename Value>
[[gnu::always_inline]] inline Value NotKnownInAdvance(Value value) {
  volatile Value opaque = value;
  return opaque;
}
}  // namespace console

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
// The instructions are the same without it; meancalc over 10^6 short decimals took a median of
// 5 to 7% more processor time without it, run beside it round by round (40 rounds each way, on
// a 2-core machine busy with other builds; the fastest runs of the two were alike).
#define CONSOLE_HOT [[gnu::hot]]

// The address the current function returns to; only meaningful in a function kept out of line.
#define CONSOLE_RETURN_ADDRESS() __builtin_extract_return_addr(__builtin_return_address(0))

// Console input: the text readers, the byte source under every reader, and the I/O check that
// closes every statement.
#pragma once

#include <string>

#include "console/call_site.h"

namespace console {

// Marks the end of input for PeekByte.
inline constexpr int kEndOfInput = -1;

// The next unread byte of the standard input, or kEndOfInput, without taking it. Opens the
// stream on first use and reads the next block when the buffer is used up. A 0x1A byte and a
// read that delivers nothing are the end of input, for good; a failed read leaves its code
// pending and is the end of input for this one look only.
int PeekByte();
// Takes the byte that PeekByte has just shown (not kEndOfInput).
void TakeByte();

// The rest of the current line, without its line end, which stays unread; every CR is dropped.
std::string ReadText();
// Discards the rest of the current line with its line end.
void SkipLine();

// True once the standard input has met its end for good.
bool InputEnded();

namespace detail {
void CheckIoHere();
}  // namespace detail

}  // namespace console

// Closes a statement: raises EInOutError when one of its operations left a code pending.
#define CheckIo() CONSOLE_CHECKED_CALL(::console::detail::CheckIoHere())

// Console input: the byte source under every reader, and the text readers.
#pragma once

#include <string>

namespace console {

// What PeekByte gives when no byte can be had: at the end of input, or after a failed read.
inline constexpr int kNoByte = -1;

// The next unread byte of the standard input, or kNoByte, without taking it. Opens the
// stream on first use and reads the next block when the buffer is used up. A 0x1A byte and a
// read that delivers nothing are the end of input, for good; a failed read leaves its code
// pending and is the end of input for this one look only.
int PeekByte();
// Takes the byte that PeekByte has just shown (not kNoByte).
void TakeByte();

// The rest of the current line, without its line end, which stays unread; every CR is dropped.
std::string ReadText();
// Discards the rest of the current line with its line end.
void SkipLine();

// True once the standard input has met its end for good: a read that delivered nothing, or the
// end-of-input mark as the next byte. Not after a failed read, which the next reader retries.
bool InputEndedForGood();

}  // namespace console

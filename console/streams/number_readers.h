// The number readers: pass over blanks, cut a token out of the standard input and convert it.
// A token that does not convert leaves code 106 pending for the statement's CheckIo; a real
// whose conversion overflows raises EOverflow; the end of input before any token gives zero.
#pragma once

#include <cstdint>

#include "console/conversions/extended.h"
#include "console/streams/stream.h"

namespace console {

// A real token of at most kRealTokenLimit bytes; +0 at the end of input.
Extended ReadReal();
// An integer token of at most kIntegerTokenLimit bytes; 0 at the end of input.
std::int32_t ReadInteger();

// For a number that must come: when the last ReadReal or ReadInteger met the end of input for
// good before any token, no later read can bring one, so "Read beyond end of file" is left
// pending for CheckIo. (A failed read is not such an end: its own code stays pending.)
void RequireToken();

// True when the last ReadReal or ReadInteger met the end of input for good before any token.
// Kept by the readers on the input stream; read by RequireToken.
inline bool InputEndedBeforeToken() { return StandardInput().endedBeforeToken; }

}  // namespace console

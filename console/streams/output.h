// Console output: the operations of which output statements are made.
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

// `width` minus the length of `text` blanks when width is greater, then the bytes of text.
void WriteText(std::string_view text, std::int32_t width = 0);
// Ends a statement without a line end: writes out everything buffered.
void EndWrite();
// Puts CR LF; writes the buffer out when the output is a console.
void EndLine();
// Puts the real field of `x`: `width` wide (wider when its text needs it) with `decimals`
// decimals, in the fixed-point form, or in the scientific form for magnitudes from 2^120 on
// and for a negative number of decimals.
void WriteFixed(double x, std::int32_t width, std::int32_t decimals);
// The end sequence's step for the streams: writes out what standard output still holds. It
// reports nothing; neither stream is closed, since both live until the process ends.
void CloseStreams();

}  // namespace console

// Console output: the operations of which output statements are made, and the buffer's own
// steps beneath them.
#pragma once

#include <cstddef>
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

// The common step of every output operation: puts `size` bytes into the output buffer, opening
// the stream on first use and writing out each time the buffer fills.
void PutBytes(const void* data, std::size_t size);
// Puts a field: width minus `size` blanks when width is greater, in blocks of at most
// kPaddingBlock (the rest of them dropped once a failure is pending after a block), then the
// `size` bytes.
void PutField(const void* data, std::size_t size, std::int32_t width);
// Writes the output buffer out in one write; the buffer is empty afterwards whatever the
// outcome. Returns 0 or the system's code of the failure. The stream must be open for output.
std::int32_t WriteOutBuffer();

}  // namespace console

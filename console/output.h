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
// Writes out what standard output still holds at the end of the program; reports nothing.
void CloseStreams();

}  // namespace console

// Bytes shown with C escapes, for the messages of tests and of the dialogue fuzzer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace console_test {

// `bytes` with CR, LF, tab, backslash and quote escaped and every other byte outside printable
// ASCII as \xHH, cut after `limit` bytes (with "..." after the cut).
std::string Escaped(std::string_view bytes, std::size_t limit = 600);

}  // namespace console_test

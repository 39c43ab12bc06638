// Where a code offset of the running test program lies in its sources, as addr2line names it:
// the function (the innermost inlined one) and the text of the source line. Asked only where
// the test runs on the machine that built it; a cross build's test, run under an emulator, has
// no addr2line to ask.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console_test {

// A function's name as addr2line -f -C gives it, unqualified and without its parameters:
// "console::detail::ReadRealSlowPath()" and "(anonymous namespace)::MainBlock()" as
// "ReadRealSlowPath" and "MainBlock".
inline std::string UnqualifiedFunctionName(std::string demangled) {
  constexpr std::string_view kAnonymous = "(anonymous namespace)";
  for (std::size_t at; (at = demangled.find(kAnonymous)) != std::string::npos;) {
    demangled.erase(at, kAnonymous.size());
  }
  const std::string name = demangled.substr(0, demangled.find('('));
  const std::size_t scope = name.rfind("::");
  return scope == std::string::npos ? name : name.substr(scope + 2);
}

struct CodeLine {
  std::string function;  // unqualified, without its parameters: "ReadRealSlowPath"
  std::string file;
  int line = 0;
  std::string text;  // the line itself, its blanks at either end dropped
};

// The function and line of `offset`, an offset into this test program (a report's printed
// address); nothing when addr2line cannot be asked or names none, with the reason in `problem`.
std::optional<CodeLine> CodeLineAt(std::uintptr_t offset, std::string* problem);

// True when CodeLineAt can ask addr2line in this build.
bool CodeLinesKnown();

}  // namespace console_test

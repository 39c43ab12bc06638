/*
 * Resolves a code offset in the running test program to its function, file, line and source text,
 * by running addr2line and then reading the source file it names. Once addr2line has answered, the
 * problem text is filled even if the lookup succeeds, so only the returned optional tells success.
 * Without CONSOLE_TEST_ADDR2LINE every lookup fails.
 */
#include "tests/support/code_line.h"

#if defined(CONSOLE_TEST_ADDR2LINE)
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace console_test {

#if defined(CONSOLE_TEST_ADDR2LINE)

namespace {

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

bool CodeLinesKnown() { return true; }

std::optional<CodeLine> CodeLineAt(std::uintptr_t offset, std::string* problem) {
  char command[512];
  // The pid is spelled out because /proc/self would name the process that opens it, not this one;
  // -f puts the function's name on a line before the location.
  std::snprintf(command, sizeof command, "%s -f -C -e /proc/%ld/exe 0x%lx", CONSOLE_TEST_ADDR2LINE,
                static_cast<long>(::getpid()), static_cast<unsigned long>(offset));
  std::FILE* pipe = ::popen(command, "r");
  if (pipe == nullptr) {
    *problem = std::string("cannot run ") + command;
    return std::nullopt;
  }
  std::string answer;
  char chunk[256];
  while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) answer += chunk;
  ::pclose(pipe);
  *problem = std::string(command) + " answered \"" + answer + "\"";
  const std::size_t nameEnd = answer.find('\n');
  if (nameEnd == std::string::npos) return std::nullopt;
  // FILE:LINE, possibly followed by " (discriminator N)".
  const std::string location =
      answer.substr(nameEnd + 1, answer.find_first_of(" \n", nameEnd + 1) - nameEnd - 1);
  // Split at the last colon, so /a:b/x.cpp:42 gives /a:b/x.cpp and 42.
  const std::size_t colon = location.rfind(':');
  if (colon == std::string::npos) return std::nullopt;
  CodeLine where;
  where.function = UnqualifiedFunctionName(answer.substr(0, nameEnd));
  where.file = location.substr(0, colon);
  where.line = std::atoi(location.c_str() + colon + 1);
  if (where.file.empty() || where.file == "??" || where.line <= 0) return std::nullopt;
  if (where.file.front() != '/') where.file = std::string(CONSOLE_TEST_SOURCE_DIR "/") + where.file;
  std::ifstream source(where.file);
  std::string text;
  for (int line = 0; line < where.line && std::getline(source, text); ++line) {
  }
  // Set by an unopened file or too few lines; a last line without a newline sets only eofbit and
  // passes.
  if (!source) {
    *problem += "; " + where.file + " has no line " + std::to_string(where.line);
    return std::nullopt;
  }
  where.text = Trimmed(text);
  return where;
}

#else

bool CodeLinesKnown() { return false; }

std::optional<CodeLine> CodeLineAt(std::uintptr_t, std::string* problem) {
  *problem = "no addr2line for this build's test programs";
  return std::nullopt;
}

#endif

}  // namespace console_test

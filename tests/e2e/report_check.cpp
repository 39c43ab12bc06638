/*
 * Checks the text of a failure report and follows the address printed in it back to the source.
 * IsFailureReport compares the whole of standard error with the expected bytes, leaving only the
 * address digits open. AddressNames runs the other half as a chain: ReportedOffset parses the
 * address, SourceLineOf asks addr2line for the function and line, SourceLines reads the text
 * there, and each result is compared with the expected source. A step that fails returns an empty
 * optional, and the steps that run tools or read files put the reason in `problem`, which must
 * point to a string.
 */
#include "tests/e2e/report_check.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

#include "tests/e2e/program_runner.h"
#include "tests/e2e/programs.h"
#include "tests/e2e/target_system.h"
#include "tests/support/code_line.h"

namespace e2e {

namespace {

constexpr std::size_t kAddressDigits = 8;

std::string ReportHead(std::string_view className, std::string_view module) {
  return "Exception " + std::string(className) + " in module " + std::string(module) + " at ";
}

bool IsUpperHexDigit(char digit) {
  return (digit >= '0' && digit <= '9') || (digit >= 'A' && digit <= 'F');
}

// A blank is held back until the next other byte arrives, so blanks at either end vanish: "  a
// \n\t b " becomes "a b".
std::string CollapseBlanks(std::string_view text) {
  std::string collapsed;
  bool blank = false;
  for (const char byte : text) {
    // The cast is needed because std::isspace is undefined for negative values, which a plain char
    // can hold for bytes above 127.
    if (std::isspace(static_cast<unsigned char>(byte)) != 0) {
      blank = !collapsed.empty();
      continue;
    }
    if (blank) collapsed += ' ';
    blank = false;
    collapsed += byte;
  }
  return collapsed;
}

std::string WithoutLineComment(const std::string& line) {
  const std::size_t comment = line.find("//");
  return comment == std::string::npos ? line : line.substr(0, comment);
}

}  // namespace

::testing::AssertionResult IsFailureReport(std::string_view err, std::string_view className,
                                           std::string_view program, std::string_view messageLine) {
  const std::string head = ReportHead(className, ModuleNameOf(program));
  const std::string tail = ".\r\n" + std::string(messageLine) + "\r\n\r\n";
  // Used only in failure messages: the eight h stand for the address digits, which can be any.
  const std::string shape = "\"" + Escaped(head) + "hhhhhhhh" + Escaped(tail) + "\"";
  auto fail = [&](std::string_view why) {
    return ::testing::AssertionFailure()
           << why << "\n  standard error: \"" << Escaped(err) << "\"\n  expected:       " << shape;
  };
  // The length comes first: it keeps the indexing and substr calls below in range, and it rejects
  // anything written before or after the one report.
  if (err.size() != head.size() + kAddressDigits + tail.size()) return fail("wrong length");
  if (err.substr(0, head.size()) != head) return fail("wrong first line");
  for (std::size_t index = 0; index < kAddressDigits; ++index) {
    if (!IsUpperHexDigit(err[head.size() + index])) {
      return fail("the address is not 8 uppercase hexadecimal digits");
    }
  }
  if (err.substr(head.size() + kAddressDigits) != tail) return fail("wrong message or line ends");
  return ::testing::AssertionSuccess();
}

std::optional<std::uint32_t> ReportedOffset(std::string_view err) {
  const std::size_t at = err.find(" at ");
  const std::size_t lineEnd = err.find("\r\n");
  // The address must stand in the first line, so an " at " found only in the message after the
  // first CR LF does not count.
  if (at == std::string_view::npos || lineEnd == std::string_view::npos || at > lineEnd) {
    return std::nullopt;
  }
  // The 4 skips " at " itself. substr clips at the end of the text, so a report cut short shows up
  // as fewer than eight digits.
  const std::string_view digits = err.substr(at + 4, kAddressDigits);
  if (digits.size() != kAddressDigits) return std::nullopt;
  std::uint32_t offset = 0;
  for (const char digit : digits) {
    if (!IsUpperHexDigit(digit)) return std::nullopt;
    // Eight hexadecimal digits fill 32 bits exactly, so this cannot overflow. "0000001F" gives 1 *
    // 16 + 15 = 31.
    offset =
        offset * 16 + static_cast<std::uint32_t>(digit <= '9' ? digit - '0' : digit - 'A' + 10);
  }
  return offset;
}

namespace {

// A tool named by the build: a path as it stands, a bare name looked up on PATH.
std::optional<std::string> ToolPath(std::string_view tool) {
  if (tool.find('/') == std::string_view::npos) return FindInPath(tool);
  if (::access(std::string(tool).c_str(), X_OK) != 0) return std::nullopt;
  return std::string(tool);
}

// The address a Windows program file asks to be loaded at: the report's offset counts from it,
// and its line tables name addresses above it. objdump prints it as "ImageBase <hex digits>".
std::optional<std::uint64_t> ImageBaseOf(const std::string& program, std::string* problem) {
  const std::optional<std::string> objdump = ToolPath(E2E_OBJDUMP);
  if (!objdump) {
    *problem = std::string(E2E_OBJDUMP) + " is not installed";
    return std::nullopt;
  }
  const ProcessResult run = RunProgram(*objdump, ProcessSetup::WithArguments({"-p", program}));
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string name;
    std::string value;
    if (words >> name >> value && name == "ImageBase") {
      try {
        // std::stoull throws when the word is no number or is too large; the handler then leaves
        // the loop and ends in the same message as a missing ImageBase.
        return std::stoull(value, nullptr, 16);
      } catch (const std::exception&) {
        break;
      }
    }
  }
  *problem = "no ImageBase in what objdump -p says of " + program + " (" + run.Describe() + ")";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> Addr2linePath() { return ToolPath(E2E_ADDR2LINE); }

// Once addr2line has run, `problem` holds its command and answer even on success, so that
// AddressNames can quote them when a later comparison fails.
std::optional<SourceLine> SourceLineOf(const std::string& program, std::uint32_t offset,
                                       std::string* problem) {
  const std::optional<std::string> tool = Addr2linePath();
  if (!tool) {
    *problem = std::string(E2E_ADDR2LINE) + " is not installed";
    return std::nullopt;
  }
  // A position-independent Linux program's line tables count from 0; a Windows program's
  // from its image base.
  std::uint64_t base = 0;
  if (kWindowsPrograms) {
    const std::optional<std::uint64_t> imageBase = ImageBaseOf(program, problem);
    // ImageBaseOf has already written the reason into `problem`.
    if (!imageBase) return std::nullopt;
    base = *imageBase;
  }
  std::ostringstream address;
  // The sum is made in 64 bits, as an image base can lie above 4 GiB: 0x140000000 and offset
  // 0x1234 give 0x140001234.
  address << "0x" << std::hex << base + offset;
  ProcessSetup setup;
  setup.arguments = {"-f", "-C", "-e", program, address.str()};
  const ProcessResult run = RunProgram(*tool, setup);
  // The function's name on the first line, FILE:LINE on the second.
  const std::size_t nameEnd = run.out.find('\n');
  const std::string name = run.out.substr(0, nameEnd);
  // When the second line has no line end, the computed length exceeds what is left and substr
  // takes the rest.
  const std::string answer =
      nameEnd == std::string::npos
          ? ""
          : run.out.substr(nameEnd + 1, run.out.find('\n', nameEnd + 1) - nameEnd - 1);
  *problem = "addr2line -f -C -e " + program + " " + address.str() + " answered \"" +
             Escaped(name) + "\", \"" + Escaped(answer) + "\" (" + run.Describe() + ")";
  if (!run.ExitedWith(0)) return std::nullopt;
  // FILE:LINE, possibly followed by " (discriminator N)".
  const std::string location = answer.substr(0, answer.find(' '));
  // The last colon is the one before the line number; a path may hold others, as in "C:/a.cpp:12".
  const std::size_t colon = location.rfind(':');
  if (colon == std::string::npos) return std::nullopt;
  SourceLine where;
  where.function = console_test::UnqualifiedFunctionName(name);
  where.file = location.substr(0, colon);
  // An unknown line given as "?" makes std::stoi throw, while one given as 0 is refused by the
  // check below.
  try {
    where.line = std::stoi(location.substr(colon + 1));
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (where.file.empty() || where.file == "??" || where.line <= 0) return std::nullopt;
  // The emptiness check above must come first, since front() needs at least one character.
  if (where.file.front() != '/') where.file = std::string(kSourceDirectory) + "/" + where.file;
  return where;
}

std::optional<std::string> SourceLines(const SourceLine& where, int count, std::string* problem) {
  std::ifstream source(where.file);
  if (!source) {
    *problem = "cannot read " + where.file;
    return std::nullopt;
  }
  std::vector<std::string> lines;
  // Comments are cut line by line, before the lines are joined: afterwards a "//" would also
  // swallow the lines that follow it.
  for (std::string line; std::getline(source, line);) lines.push_back(WithoutLineComment(line));
  if (where.line > static_cast<int>(lines.size()) || where.line < count) {
    *problem = where.file + " has no lines " + std::to_string(where.line - count + 1) + " to " +
               std::to_string(where.line);
    return std::nullopt;
  }
  std::string text;
  for (int line = where.line - count + 1; line <= where.line; ++line) {
    text += lines[static_cast<std::size_t>(line - 1)];
    text += '\n';
  }
  return CollapseBlanks(text);
}

// The text covers two lines, so the check matches only with EndWrite() directly before it.
ExpectedSource FrameCheckAtTheEnd() {
  return {"console/frame/frame.cpp", {"RunProgram"}, "EndWrite(); CONSOLE_CHECK_IO();", 2};
}

// File and text equal those of FrameCheckAtTheEnd; only the function name tells the two places
// apart.
ExpectedSource FrameCheckBeforeTheReport() {
  return {"console/frame/frame.cpp", {"ReportFailure"}, "EndWrite(); CONSOLE_CHECK_IO();", 2};
}

::testing::AssertionResult AddressNames(const std::string& program, std::string_view err,
                                        const ExpectedSource& expected) {
  const std::optional<std::uint32_t> offset = ReportedOffset(err);
  if (!offset) return ::testing::AssertionFailure() << "no address in \"" << Escaped(err) << "\"";
  std::string problem;
  const std::optional<SourceLine> where = SourceLineOf(program, *offset, &problem);
  if (!where) return ::testing::AssertionFailure() << problem;
  // The added slash makes the match start at a whole path component, so
  // "/src/myconsole/frame/frame.cpp" does not pass for "console/frame/frame.cpp".
  if (!where->file.ends_with("/" + expected.file)) {
    return ::testing::AssertionFailure() << problem << "; expected a line of " << expected.file;
  }
  if (std::find(expected.functions.begin(), expected.functions.end(), where->function) ==
      expected.functions.end()) {
    std::string names;
    for (const std::string& name : expected.functions)
      names += (names.empty() ? "" : " or ") + name;
    return ::testing::AssertionFailure() << problem << "; expected the function " << names;
  }
  // SourceLines replaces the addr2line answer in `problem` only when it fails, so the message
  // below gives its reason.
  const std::optional<std::string> text = SourceLines(*where, expected.lines, &problem);
  if (!text) return ::testing::AssertionFailure() << problem;
  if (*text != expected.text) {
    return ::testing::AssertionFailure()
           << "addr2line names " << where->function << " at " << where->file << ":" << where->line
           << ", which reads \"" << *text << "\" where \"" << expected.text << "\" was expected";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace e2e

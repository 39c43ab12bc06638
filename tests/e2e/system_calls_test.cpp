// The read and write calls of the programs on their standard streams, traced with strace and
// compared call by call with the sequences kept in tests/e2e/system_calls/: which call, on which
// descriptor, how many bytes were asked for and how many the call delivered. The inputs are the
// benchmarks' kinds in small (numbers over many blocks, greetings around the 128-byte blocks,
// with CRs at block ends and end marks, a count far beyond the numbers given), so that a change
// to how the readers take their bytes cannot change when or how the streams are read and
// written. Input comes from a regular file, whose reads deliver the same counts every time.
//
// With E2E_RECORD_SYSTEM_CALLS set to a folder of program binaries, each case runs the program
// of that folder instead and writes its sequence into the source tree's file in place of
// comparing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "console/base/sizes.h"
#include "tests/e2e/program_runner.h"
#include "tests/e2e/programs.h"
#include "tests/support/required.h"

namespace e2e {
namespace {

constexpr const char* kRecordVariable = "E2E_RECORD_SYSTEM_CALLS";

// One read or write as the comparison sees it; the bytes themselves are the dialogue tests'.
struct Call {
  std::string name;  // read or write
  int descriptor = 0;
  long long requested = 0;
  std::string result;  // the count delivered, or -1 with the error's name

  bool operator==(const Call&) const = default;
  std::string Text() const {
    return name + " " + std::to_string(descriptor) + " " + std::to_string(requested) + " " + result;
  }
};

// The calls on descriptors 0, 1 and 2 in strace's output. The dynamic loader's reads of the
// shared libraries (on descriptors from 3 up) belong to the system, not to the program.
std::vector<Call> ParseTrace(std::istream& trace) {
  // With -s 0 the data is shown as ""..., so nothing in a line can look like its end.
  static const std::regex kLine(
      R"(^(?:\[?pid\s+)?\d*\]?\s*(read|write)\((\d+), [^,]*, (\d+)\)\s+= (-?\d+(?: [A-Z]+)?))");
  std::vector<Call> calls;
  for (std::string line; std::getline(trace, line);) {
    std::smatch match;
    if (!std::regex_search(line, match, kLine)) continue;
    Call call{match[1], std::stoi(match[2]), std::stoll(match[3]), match[4]};
    if (call.descriptor <= 2) calls.push_back(call);
  }
  return calls;
}

// The file form: one call a line, a run of equal calls as one line with "*count" after it;
// lines from '#' on are comments.
std::string Written(const std::vector<Call>& calls, const std::string& heading) {
  std::ostringstream text;
  text << "# " << heading << "\n";
  for (std::size_t i = 0; i < calls.size();) {
    std::size_t run = 1;
    while (i + run < calls.size() && calls[i + run] == calls[i]) ++run;
    text << calls[i].Text();
    if (run > 1) text << " *" << run;
    text << "\n";
    i += run;
  }
  return text.str();
}

std::optional<std::vector<Call>> Read(const std::string& path) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  std::vector<Call> calls;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    Call call;
    std::string count;
    words >> call.name >> call.descriptor >> call.requested >> call.result;
    if (call.result == "-1") {
      std::string error;
      words >> error;
      call.result += " " + error;
    }
    std::size_t run = 1;
    if (words >> count && count.size() > 1 && count[0] == '*') run = std::stoul(count.substr(1));
    calls.insert(calls.end(), run, call);
  }
  return calls;
}

// ---------------------------------------------------------------------------------------------
// Inputs

// The benchmark's kind of numbers: the count, then numbers below 100000 with five decimals.
std::string Numbers(int count, const char* lineEnd) {
  std::string text = std::to_string(count) + lineEnd;
  std::uint64_t state = 20261215;
  for (int i = 0; i < count; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    const std::uint64_t draw = state >> 33;
    const std::string decimals = std::to_string(100000 + draw % 100000).substr(1);
    text += std::to_string(draw / 100000 % 100000) + "." + decimals + lineEnd;
  }
  return text;
}

// A greeting line of `size` bytes, without its line end.
std::string Greeting(std::size_t size) {
  static const std::string kPattern = "Ahoj svete, dobry den! 0123456789 ";
  std::string line;
  while (line.size() < size) line += kPattern;
  line.resize(size);
  return line;
}

struct Case {
  const char* name;
  const char* program;
  std::string input;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.program << " " << c.name; }

std::vector<Case> Cases() {
  constexpr std::size_t kBlock = console::kStreamBufferSize;
  std::vector<Case> cases = {
      {"numbers", "meancalc", Numbers(10000, "\n") + "\n"},
      {"numbers_crlf", "meancalc", Numbers(300, "\r\n") + "\r\n"},
      // Each of the 2^31 - 3 numbers after the end of the input reads as zero.
      {"count_beyond_input", "meancalc", "2147483647\n1\n2\n"},
      {"count_corrected", "meancalc", "0\n-5\n\n  3 1\n1\n2\n4\n\n"},
      {"tokens_at_their_limits", "meancalc",
       std::string(31, '0') + "2\n1" + std::string(69, '0') + "\n7\n\n"},
      {"end_mark", "meancalc",
       "3\n1\n\x1A"
       "2\n3\n"},
      {"invalid_number", "meancalc", "2\n1\nabc\n"},
      {"radius", "spherevar", "5\n\n"},
      {"invalid_radius", "spherevar", "abc\n"},
      {"radius", "sphereret", "2.5\r\n\r\n"},
  };
  const std::vector<std::pair<const char*, std::string>> greetings = {
      {"ahoj", "Ahoj\r\nx\r\n"},
      {"empty_input", ""},
      {"no_line_end", "Ahoj"},
      // The line end within the first block, CR and LF split by its end, both in the next.
      {"line_end_ends_block", Greeting(kBlock - 2) + "\r\nx\r\n"},
      {"cr_at_block_end", Greeting(kBlock - 1) + "\r\nx\r\n"},
      {"line_end_starts_block", Greeting(kBlock) + "\r\nx\r\n"},
      {"cr_at_block_end_then_text", Greeting(kBlock - 1) + "\rB\r\nx\r\n"},
      {"cr_at_block_end_then_end", Greeting(kBlock - 1) + "\r"},
      {"lf_lines", Greeting(255) + "\n" + Greeting(257) + "\n"},
      {"end_mark_inside_line", "Ah\x1Aoj\r\nx\r\n"},
      {"end_mark_starts_block", Greeting(kBlock) + "\x1A"
                                                   "oj\r\nx\r\n"},
      {"line_1000", Greeting(1000) + "\r\n" + Greeting(300) + "\r\n"},
      {"line_100k", Greeting(100 * 1024) + "\n\n"},
  };
  for (const char* program : {"greetecho", "greetrelay"}) {
    for (const auto& [name, input] : greetings) cases.push_back({name, program, input});
  }
  return cases;
}

std::string FixturePath(const Case& c) {
  return std::string(E2E_SYSTEM_CALLS_DIR) + "/" + c.program + "-" + c.name + ".txt";
}

// The first difference of two sequences, for a failure message.
std::string FirstDifference(const std::vector<Call>& got, const std::vector<Call>& expected) {
  std::size_t i = 0;
  while (i < got.size() && i < expected.size() && got[i] == expected[i]) ++i;
  const auto show = [i](const std::vector<Call>& calls) {
    return i < calls.size() ? calls[i].Text() : std::string("(no call)");
  };
  return "call " + std::to_string(i + 1) + " of " + std::to_string(got.size()) + " (expected " +
         std::to_string(expected.size()) + "): " + show(got) + ", expected " + show(expected);
}

class SystemCalls : public ::testing::TestWithParam<Case> {};

TEST_P(SystemCalls, SameReadsAndWritesAsRecorded) {
  const Case& c = GetParam();
  const std::optional<std::string> strace = FindInPath("strace");
  if (!strace) {
    CONSOLE_SKIP_UNLESS_REQUIRED(
        "strace is not installed: the system-call sequences are unchecked");
  }
  if (ProgramsRunWrapped()) {
    GTEST_SKIP() << "the programs run under " << kProgramWrapperVariable
                 << ", whose own calls strace would see";
  }
  const char* recordFrom = std::getenv(kRecordVariable);
  const bool recording = recordFrom != nullptr && recordFrom[0] != '\0';
  std::string program;
  if (recording) {
    program = std::string(recordFrom) + "/" + c.program;
  } else {
    E2E_REQUIRE_PROGRAM(path, c.program);
    program = path;
  }

  const std::string tracePath =
      ::testing::TempDir() + "system_calls_" + c.program + "_" + c.name + ".trace";
  ProcessSetup setup = ProcessSetup::WithInput(InputSetup::FromFile(c.input));
  setup.arguments = {"-f", "-s", "0", "-e", "trace=read,write", "-o", tracePath, program};
  // The programs as they were took about a minute of reading zeros for the count beyond the input.
  if (recording) setup.timeout = std::chrono::minutes(10);
  const ProcessResult run = RunProgram(*strace, setup);
  ASSERT_TRUE(run.exited && !run.timedOut) << run.Describe();
  std::ifstream trace(tracePath);
  ASSERT_TRUE(trace) << "strace wrote no trace: " << run.err;
  const std::vector<Call> calls = ParseTrace(trace);
  trace.close();
  std::remove(tracePath.c_str());
  ASSERT_FALSE(calls.empty()) << "no read or write in the trace: " << run.err;

  if (recording) {
    std::ofstream(FixturePath(c)) << Written(
        calls, std::string(c.program) + ", input case " + c.name +
                   ": read and write calls on "
                   "descriptors 0 to 2 (call, descriptor, bytes asked for, result)");
    // A recording checks nothing: where every test is required, it fails.
    CONSOLE_SKIP_UNLESS_REQUIRED("recorded " + FixturePath(c));
  }
  const std::optional<std::vector<Call>> expected = Read(FixturePath(c));
  ASSERT_TRUE(expected) << "no recorded sequence at " << FixturePath(c);
  EXPECT_TRUE(calls == *expected) << FirstDifference(calls, *expected);
}

INSTANTIATE_TEST_SUITE_P(Programs, SystemCalls, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.program) + "_" + info.param.name;
                         });

}  // namespace
}  // namespace e2e

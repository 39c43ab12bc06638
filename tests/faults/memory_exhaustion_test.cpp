// Memory exhaustion: a greeting far larger than the memory the program may have. The program
// ends with the EOutOfMemory report and exit code 1, and the prompt it wrote before is still
// delivered. A second run makes memory run out for good at the first failed request, so that
// the report can only appear if the path from the failure to the end of the process needs no
// memory, and logs what was still asked for after that point.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/e2e/program_runner.h"
#include "tests/e2e/programs.h"
#include "tests/e2e/report_check.h"

#if defined(__SANITIZE_ADDRESS__)
#define FAULTS_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FAULTS_UNDER_ASAN 1
#endif
#endif

namespace faults {
namespace {

constexpr std::string_view kGreetPrompt = "Zadej pozdrav: ";

// The programs' address space: well above what they need to start (a few megabytes), far
// below the greeting.
constexpr std::size_t kAddressSpaceLimit = std::size_t{32} << 20;
// More than the program can ever hold under the limit: if this much has gone in, it has not
// run out of memory where it should have.
constexpr std::size_t kGreetingCap = std::size_t{16} * kAddressSpaceLimit;
// With memory that runs out for good, the first request above this size fails.
constexpr std::size_t kExhaustedAbove = std::size_t{1} << 20;

// Skips the test where the programs cannot run under a memory limit of their own: under
// AddressSanitizer, which reserves terabytes of address space and keeps its own allocator, and
// under a wrapper such as valgrind, which would take the limit and the preloaded allocator
// itself.
#define SKIP_WHERE_MEMORY_CANNOT_BE_LIMITED()                                             \
  if (kUnderAddressSanitizer) {                                                           \
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit allows"; \
  }                                                                                       \
  if (e2e::ProgramsRunWrapped()) {                                                        \
    GTEST_SKIP() << "the programs run under " << e2e::kProgramWrapperVariable             \
                 << ", which would be limited in their place";                            \
  }

#ifdef FAULTS_UNDER_ASAN
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

// A greeting line that never ends, fed through a pipe by a thread of its own, so that it is
// never held in the test's memory: blocks of 'g' until the program stops reading or the cap.
class EndlessGreeting {
 public:
  EndlessGreeting() {
    if (::pipe2(ends_, O_CLOEXEC) != 0) ADD_FAILURE() << "pipe: " << std::strerror(errno);
  }
  ~EndlessGreeting() {
    if (feeder_.joinable()) feeder_.join();
    if (ends_[0] >= 0) ::close(ends_[0]);
    if (ends_[1] >= 0) ::close(ends_[1]);
  }

  // The end the program reads from; the program gets a copy.
  int ProgramEnd() const { return ends_[0]; }

  // Once the program has its copy: the test's read end goes, and the feeding starts.
  void Start() {
    ::close(ends_[0]);
    ends_[0] = -1;
    feeder_ = std::thread([this] {
      const std::string block(std::size_t{1} << 16, 'g');
      while (sent_ < kGreetingCap) {
        const ssize_t put = ::write(ends_[1], block.data(), block.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;  // EPIPE: the program has ended
        sent_ += static_cast<std::size_t>(put);
      }
      ::close(ends_[1]);
      ends_[1] = -1;
    });
  }

  // Bytes that went into the pipe, once the feeder has stopped.
  std::size_t Sent() {
    if (feeder_.joinable()) feeder_.join();
    return sent_;
  }

 private:
  int ends_[2] = {-1, -1};
  std::thread feeder_;
  std::size_t sent_ = 0;
};

// Runs `program` through the launcher with `options`, an endless greeting on its input.
e2e::ProcessResult RunOnEndlessGreeting(const std::string& program,
                                        const std::vector<std::string>& options,
                                        std::size_t* sent) {
  EndlessGreeting greeting;
  e2e::ProcessSetup setup;
  setup.input = e2e::InputSetup::FromDescriptor(greeting.ProgramEnd());
  setup.arguments = options;
  setup.arguments.push_back(program);
  e2e::Session session(FAULTS_MEMORY_LAUNCHER, setup);
  greeting.Start();
  e2e::ProcessResult run = session.Finish();
  *sent = greeting.Sent();
  return run;
}

class MemoryExhaustion : public ::testing::TestWithParam<const char*> {};

// Where the programs run under an emulator, FAULTS_ADDRESS_SPACE_VARIABLE is the variable
// through which it limits the address space it gives them (qemu's guest address space, which a
// limit set for the program would not bound: the emulator ignores it, and a limit set on the
// emulator would bound the emulator's own reservation instead).
#ifdef FAULTS_ADDRESS_SPACE_VARIABLE
constexpr bool kWrapperLimitsAddressSpace = true;
#else
constexpr bool kWrapperLimitsAddressSpace = false;
#endif

// Runs `program` with its address space limited to kAddressSpaceLimit, an endless greeting on
// its input: through the launcher, or, under an emulator that limits it, through the emulator.
e2e::ProcessResult RunUnderAddressSpaceLimit(const std::string& program, std::size_t* sent) {
#ifdef FAULTS_ADDRESS_SPACE_VARIABLE
  if (e2e::ProgramsRunWrapped()) {
    ::setenv(FAULTS_ADDRESS_SPACE_VARIABLE, std::to_string(kAddressSpaceLimit).c_str(), 1);
    EndlessGreeting greeting;
    e2e::Session session(program, e2e::ProcessSetup::WithInput(
                                      e2e::InputSetup::FromDescriptor(greeting.ProgramEnd())));
    ::unsetenv(FAULTS_ADDRESS_SPACE_VARIABLE);
    greeting.Start();
    e2e::ProcessResult run = session.Finish();
    *sent = greeting.Sent();
    return run;
  }
#endif
  return RunOnEndlessGreeting(program, {"--address-space=" + std::to_string(kAddressSpaceLimit)},
                              sent);
}

TEST_P(MemoryExhaustion, GreetingBeyondTheAddressSpaceLimit) {
  if (!e2e::ProgramsRunWrapped() || !kWrapperLimitsAddressSpace) {
    SKIP_WHERE_MEMORY_CANNOT_BE_LIMITED();
  }
  E2E_REQUIRE_PROGRAM(path, GetParam());
  std::size_t sent = 0;
  const e2e::ProcessResult run = RunUnderAddressSpaceLimit(path, &sent);
  EXPECT_TRUE(run.ExitedWith(1)) << run.Describe();
  EXPECT_EQ(run.out, kGreetPrompt);
  EXPECT_TRUE(e2e::IsFailureReport(run.err, "EOutOfMemory", GetParam(), "Out of memory."));
  EXPECT_LT(sent, kGreetingCap) << "the whole greeting went in under the limit";
}

// Memory runs out for good: after the first failed request every request fails. The report is
// complete all the same, so nothing between the failure and the end of the process needed
// memory. The only request still made is the one for the thrown std::bad_alloc object, which
// the C++ runtime then takes from its emergency pool.
TEST_P(MemoryExhaustion, ReportNeedsNoMemory) {
  SKIP_WHERE_MEMORY_CANNOT_BE_LIMITED();
  E2E_REQUIRE_PROGRAM(path, GetParam());
  const std::string log = ::testing::TempDir() + "exhausted_memory_" + GetParam() + ".log";
  ::setenv("EXHAUSTED_MEMORY_ABOVE", std::to_string(kExhaustedAbove).c_str(), 1);
  ::setenv("EXHAUSTED_MEMORY_LOG", log.c_str(), 1);
  std::size_t sent = 0;
  const e2e::ProcessResult run =
      RunOnEndlessGreeting(path, {std::string("--preload=") + FAULTS_EXHAUSTED_MEMORY}, &sent);
  ::unsetenv("EXHAUSTED_MEMORY_ABOVE");
  ::unsetenv("EXHAUSTED_MEMORY_LOG");

  EXPECT_TRUE(run.ExitedWith(1)) << run.Describe();
  EXPECT_EQ(run.out, kGreetPrompt);
  EXPECT_TRUE(e2e::IsFailureReport(run.err, "EOutOfMemory", GetParam(), "Out of memory."));

  std::ifstream file(log);
  ASSERT_TRUE(file) << "no log of failed requests at " << log;
  std::vector<std::size_t> failed;
  for (std::string word; file >> word;) {
    std::size_t size = 0;
    file >> size;
    failed.push_back(size);
  }
  std::remove(log.c_str());
  std::ostringstream shown;
  for (const std::size_t size : failed) shown << " " << size;
  ASSERT_FALSE(failed.empty()) << "memory never ran out";
  EXPECT_GT(failed.front(), kExhaustedAbove) << "failed requests:" << shown.str();
  // The greeting's request, then at most the exception object's.
  EXPECT_LE(failed.size(), 2u) << "requests after memory ran out:" << shown.str();
}

#ifdef FAULTS_MODULE_MEMORY_LIMIT
// A WebAssembly program's memory is its module's, which grows up to the build's limit and no
// further: a greeting beyond it ends with the report as under an address-space limit, without a
// launcher of the test's own.
TEST_P(MemoryExhaustion, GreetingBeyondTheModulesMemoryLimit) {
  E2E_REQUIRE_PROGRAM(path, GetParam());
  static_assert(std::size_t{FAULTS_MODULE_MEMORY_LIMIT} < kGreetingCap / 4);
  EndlessGreeting greeting;
  e2e::Session session(
      path, e2e::ProcessSetup::WithInput(e2e::InputSetup::FromDescriptor(greeting.ProgramEnd())));
  greeting.Start();
  const e2e::ProcessResult run = session.Finish();
  EXPECT_TRUE(run.ExitedWith(1)) << run.Describe();
  EXPECT_EQ(run.out, kGreetPrompt);
  EXPECT_TRUE(e2e::IsFailureReport(run.err, "EOutOfMemory", GetParam(), "Out of memory."));
  const std::size_t sent = greeting.Sent();
  EXPECT_GT(sent, std::size_t{FAULTS_MODULE_MEMORY_LIMIT} / 4) << "memory ran out far too early";
  EXPECT_LT(sent, kGreetingCap) << "the whole greeting went in under the limit";
}
#endif

INSTANTIATE_TEST_SUITE_P(Greet, MemoryExhaustion, ::testing::Values("greetecho", "greetrelay"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

}  // namespace
}  // namespace faults

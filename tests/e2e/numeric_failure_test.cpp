// The numeric programs' failure reports and where their printed addresses lead: given to
// addr2line with the program, the offset names the source line of the statement that failed,
// whether a check found a failed read or write or a store into a double overflowed. Also the
// failures of the standard streams, down to the frame's write-out at the normal end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/numeric_programs.h"
#include "tests/e2e/program_runner.h"
#include "tests/e2e/programs.h"
#include "tests/e2e/report_check.h"
#include "tests/e2e/target_system.h"
#include "tests/support/required.h"

namespace e2e {
namespace {

using InKind = InputSetup::Kind;
using OutKind = OutputSetup::Kind;

// A statement of a program's main block, or of its routine, which the compiler may have inlined
// into the main block.
ExpectedSource InMain(const char* file, const char* statement) {
  return {file, {"MainBlock"}, statement};
}
ExpectedSource InRoutine(const char* file, const char* routine, const char* statement) {
  return {file, {routine, "MainBlock"}, statement};
}

// A conversion that overflows raises inside the library, at the line of the reader's slow path
// that raises it.
const ExpectedSource kConversionOverflow{"console/streams/number_readers.cpp",
                                         {"ReadRealSlowPath"},
                                         "CONSOLE_RAISE(RaiseFaultHere(kFaultFloatOverflow));"};

#define SKIP_WITHOUT_ADDR2LINE() \
  if (!Addr2linePath()) CONSOLE_SKIP_UNLESS_REQUIRED("addr2line (binutils) is not installed")

struct AddressCase {
  const char* name;
  const char* program;
  std::string input;
  Report report;
  ExpectedSource culprit;
};

void PrintTo(const AddressCase& row, std::ostream* out) { *out << row.name; }

std::vector<AddressCase> AddressCases() {
  std::vector<AddressCase> rows;
  for (const SphereProgram& sphere : kSpherePrograms) {
    // The radius does not fit a double: its store overflows.
    rows.push_back({"RadiusStore", sphere.name, Lines({"1e400", ""}), kOverflow,
                    InMain(sphere.source, kRadiusStatement)});
    // The radius does not fit the extended format: its conversion overflows.
    rows.push_back(
        {"RadiusConversion", sphere.name, Lines({"1e5000", ""}), kOverflow, kConversionOverflow});
    // The volume does not fit a double: SphereVolume's store overflows.
    rows.push_back({"VolumeStore", sphere.name, Lines({"3.6e102", ""}), kOverflow,
                    InRoutine(sphere.source, "SphereVolume", sphere.volumeStore)});
    rows.push_back({"RadiusNotANumber", sphere.name, Lines({"abc", ""}), kInvalidNumber,
                    InMain(sphere.source, kRadiusStatement)});
  }
  const char* mean = "meancalc";
  // The checked addition and the store of the sum stand on one line.
  rows.push_back({"SumStoreOverflows", mean, Lines({"2", "1e308", "1e308", ""}), kOverflow,
                  InRoutine(kMeanSource, "AverageOf", kSumStatement)});
  rows.push_back({"SumOfInfinities", mean, Lines({"2", "1e5120", "-1e5120", ""}), kInvalidOp,
                  InRoutine(kMeanSource, "AverageOf", kSumStatement)});
  rows.push_back(
      {"NumberConversion", mean, Lines({"2", "1", "1e5000", ""}), kOverflow, kConversionOverflow});
  rows.push_back({"CountNotAnInteger", mean, Lines({"abc", ""}), kInvalidNumber,
                  InMain(kMeanSource, kCountStatement)});
  rows.push_back({"NoCount", mean, "", kBeyondEnd, InMain(kMeanSource, kCountStatement)});
  rows.push_back(
      {"NoCountAfterCorrection", mean, "0\n", kBeyondEnd, InMain(kMeanSource, kCountStatement)});
  rows.push_back({"NumberNotANumber", mean, Lines({"2", "1", "abc", ""}), kInvalidNumber,
                  InRoutine(kMeanSource, "AverageOf", kNumberStatement)});
  return rows;
}

class NumericFailureAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(NumericFailureAddress, NamesTheFailingStatement) {
  const AddressCase& row = GetParam();
  E2E_REQUIRE_PROGRAM(path, row.program);
  const ProcessResult run = RunProgram(path, ProcessSetup::WithInput(InputSetup::Bytes(row.input)));
  EXPECT_TRUE(run.ExitedWith(1)) << run.Describe();
  ASSERT_TRUE(IsFailureReport(run.err, row.report.className, row.program, row.report.messageLine));
  SKIP_WITHOUT_ADDR2LINE();
  EXPECT_TRUE(AddressNames(path, run.err, row.culprit)) << run.Describe();
}

INSTANTIATE_TEST_SUITE_P(Numeric, NumericFailureAddress, ::testing::ValuesIn(AddressCases()),
                         [](const ::testing::TestParamInfo<AddressCase>& info) {
                           return std::string(info.param.program) + "_" + info.param.name;
                         });

// A standard stream that fails: what reached standard output, the report, and the statement
// (or the frame's check) that its address names.
struct StreamCase {
  const char* name;
  const char* program;
  InKind inputKind;
  OutKind output;
  std::string out;
  StreamFault fault;
  ExpectedSource culprit;
};

void PrintTo(const StreamCase& row, std::ostream* out) { *out << row.name; }

std::vector<StreamCase> StreamCases() {
  const char* mean = "meancalc";
  std::vector<StreamCase> rows;
  for (const SphereProgram& sphere : kSpherePrograms) {
    // /dev/full counts as a console: the prompt is written out at once, and fails.
    rows.push_back({"OutputDeviceFull", sphere.name, InKind::Pipe, OutKind::FullDevice, "",
                    StreamFault::DiskFull, InMain(sphere.source, kRadiusPromptStatement)});
    rows.push_back({"OutputReaderGone", sphere.name, InKind::Pipe, OutKind::ReaderGone, "",
                    StreamFault::ReaderGone, InMain(sphere.source, kRadiusPromptStatement)});
  }
  rows.push_back({"OutputDeviceFull", mean, InKind::Pipe, OutKind::FullDevice, "",
                  StreamFault::DiskFull, InMain(kMeanSource, kCountPromptStatement)});
  // On a pipe the whole dialogue stays in the buffer; its write-out at the normal end fails.
  rows.push_back({"OutputReaderGone", mean, InKind::Pipe, OutKind::ReaderGone, "",
                  StreamFault::ReaderGone, FrameCheckAtTheEnd()});
  // A failed read is its own failure, not the end of the input.
  rows.push_back({"InputClosed", mean, InKind::Closed, OutKind::Pipe, std::string(kCountPrompt),
                  StreamFault::InputClosed, InMain(kMeanSource, kCountStatement)});
  return rows;
}

class NumericStreamFailure : public ::testing::TestWithParam<StreamCase> {};

TEST_P(NumericStreamFailure, ReportNamesTheStatement) {
  const StreamCase& row = GetParam();
  E2E_REQUIRE_PROGRAM(path, row.program);
  ProcessSetup setup;
  // Input for a whole dialogue without failure.
  setup.input = row.inputKind == InKind::Pipe ? InputSetup::Bytes(Lines({"3", "1", "2", "4", ""}))
                                              : InputSetup::Of(row.inputKind);
  setup.output = OutputSetup::Of(row.output);
  E2E_SKIP_WHERE_NOT_SHOWN(setup);
  const ProcessResult run = RunProgram(path, setup);
  EXPECT_TRUE(run.ExitedWith(1)) << run.Describe();
  EXPECT_EQ(run.out, row.out);
  ASSERT_TRUE(IsFailureReport(run.err, "EInOutError", row.program, MessageLineOf(row.fault)));
  SKIP_WITHOUT_ADDR2LINE();
  EXPECT_TRUE(AddressNames(path, run.err, row.culprit)) << run.Describe();
}

INSTANTIATE_TEST_SUITE_P(Numeric, NumericStreamFailure, ::testing::ValuesIn(StreamCases()),
                         [](const ::testing::TestParamInfo<StreamCase>& info) {
                           return std::string(info.param.program) + "_" + info.param.name;
                         });

// A copy of spherevar, under `fileName`, in a folder of the test's own, so that it can be
// renamed, linked to and removed.
class ProgramCopy {
 public:
  explicit ProgramCopy(const std::string& fileName = "spherevar") {
    std::string pattern = ::testing::TempDir() + "e2e-copy-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
    const std::optional<std::string> original = ProgramPath("spherevar");
    if (folder_.empty() || !original) return;
    path_ = folder_ + "/" + fileName;
    std::filesystem::copy_file(*original, path_);
    if (const std::optional<std::string> loader = LoaderOf(*original)) {
      std::filesystem::copy_file(*loader, *LoaderOf(path_));
    }
  }
  ~ProgramCopy() {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  ProgramCopy(const ProgramCopy&) = delete;
  ProgramCopy& operator=(const ProgramCopy&) = delete;

  const std::string& Path() const { return path_; }
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
  std::string path_;
};

// The report names the program file as it is called, whatever its folder and name: a copy of
// spherevar in a folder of its own, under a name with a letter beyond ASCII, which the report
// writes in the system's code page for it.
TEST(RenamedProgram, ReportNamesTheFileAsItIsCalled) {
  E2E_REQUIRE_PROGRAM(path, kSphereVar.name);
  const ProgramCopy copy(ModuleNameOf("koule-\xC3\xA8"));
  ASSERT_FALSE(copy.Path().empty());
  ProcessSetup setup = ProcessSetup::WithInput(InputSetup::Bytes(Lines({"abc", ""})));
  setup.copyOfProgram = true;
  const ProcessResult run = RunProgram(copy.Path(), setup);
  EXPECT_TRUE(run.ExitedWith(1)) << run.Describe();
  EXPECT_TRUE(IsFailureReport(run.err, kInvalidNumber.className,
                              "koule-" + std::string(kLetterEGraveInReport),
                              kInvalidNumber.messageLine));
}

class SphereStreamFailure : public ::testing::TestWithParam<SphereProgram> {};

// The reader of standard output goes away after the prompt: the result line stays in the
// buffer of the pipe until the normal end, where its write-out fails and is reported.
TEST_P(SphereStreamFailure, ReaderGoneAfterPromptReportsTheFinalWriteOut) {
  const SphereProgram& program = GetParam();
  E2E_REQUIRE_PROGRAM(path, program.name);
  Session session(path, ProcessSetup::WithInput(InputSetup::Interactive()));
  ASSERT_TRUE(session.WaitForOutput(kRadiusPrompt)) << session.Describe();
  session.CloseOutputReader();
  session.Send(Lines({"5", ""}));
  session.CloseInput();
  const ProcessResult run = session.Finish();
  EXPECT_TRUE(run.ExitedWith(1)) << run.Describe();
  EXPECT_EQ(run.out, kRadiusPrompt);
  ASSERT_TRUE(IsFailureReport(run.err, "EInOutError", program.name,
                              MessageLineOf(StreamFault::ReaderGone)));
  SKIP_WITHOUT_ADDR2LINE();
  EXPECT_TRUE(AddressNames(path, run.err, FrameCheckAtTheEnd()));
}

INSTANTIATE_TEST_SUITE_P(Sphere, SphereStreamFailure, ::testing::ValuesIn(kSpherePrograms),
                         [](const ::testing::TestParamInfo<SphereProgram>& info) {
                           return std::string(info.param.name);
                         });

// The module name is the program file's own name: not the name of a symbolic link it was
// started through, and without the mark the kernel gives the path of a removed file (as when a
// package upgrade replaces the program while it waits for input).
TEST(ReportModuleName, IsTheProgramFileName) {
  if (ProgramsRunWrapped()) GTEST_SKIP() << "the programs run under a wrapper";
  ProgramCopy copy;
  ASSERT_FALSE(copy.Path().empty());
  const std::string link = copy.Folder() + "/volume";
  std::filesystem::create_symlink(copy.Path(), link);
  const ProcessResult linked = RunProgram(link, ProcessSetup::WithInput(InputSetup::Bytes("x\n")));
  EXPECT_TRUE(linked.ExitedWith(1)) << linked.Describe();
  EXPECT_TRUE(IsFailureReport(linked.err, "EInOutError", "spherevar", "Invalid numeric input."));

  Session session(copy.Path(), ProcessSetup::WithInput(InputSetup::Interactive()));
  ASSERT_TRUE(session.WaitForOutput("Zadej polomer:"));
  ASSERT_TRUE(std::filesystem::remove(copy.Path()));
  session.Send("abc\n");
  session.CloseInput();
  const ProcessResult removed = session.Finish();
  EXPECT_TRUE(removed.ExitedWith(1)) << removed.Describe();
  EXPECT_TRUE(IsFailureReport(removed.err, "EInOutError", "spherevar", "Invalid numeric input."));
}

}  // namespace
}  // namespace e2e

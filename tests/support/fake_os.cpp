/*
 * Stands in for the operating system through a table of static functions, which find their object
 * through gCurrent because a plain function pointer carries none. A test first fills the script,
 * the failure tables and the handle settings; Read then consumes the script from its front, while
 * Write looks its call number up in the tables and records the outcome in calls_. Each fake
 * remembers the one before it, so nested fakes must be destroyed in the reverse order of their
 * making.
 */
#include "tests/support/fake_os.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "console/base/codes.h"
#include "console/frame/frame.h"
#include "console/streams/stream.h"

namespace console_test {

namespace {

FakeOs* gCurrent = nullptr;

void AbortOnProblem(const std::string& problem) {
  std::fprintf(stderr, "fake operating-system layer: %s\n", problem.c_str());
  std::abort();
}

// Initialized with a constant address, thus before any dynamic initializer runs, so a handler that
// another file installs at start-up is not overwritten.
void (*gProblemHandler)(const std::string&) = AbortOnProblem;

// The handler may return, as the GoogleTest one does; the false result then keeps callers from
// indexing the per-handle arrays out of range.
bool KnownHandle(int handle) {
  if (handle >= 0 && handle < kHandleCount) return true;
  gProblemHandler("a call on handle " + std::to_string(handle) + ", which is no standard handle");
  return false;
}

}  // namespace

void SetProblemHandler(void (*handler)(const std::string& problem)) {
  gProblemHandler = handler != nullptr ? handler : AbortOnProblem;
}

FakeOs::FakeOs() : previousFake_(gCurrent) {
  previousLayer_ = console::InstallOsLayer(
      console::OsLayer{&FakeOs::PrepareProcess, &FakeOs::HandleValid, &FakeOs::FileType,
                       &FakeOs::Read, &FakeOs::Write, &FakeOs::CloseHandle, &FakeOs::ExitProcess,
                       &FakeOs::ModuleOf, &FakeOs::ProgramFileName});
  // Set before the streams are reset, since the functions just installed dereference gCurrent.
  gCurrent = this;
  console::ResetStreams();
}

FakeOs::~FakeOs() {
  // A caller that put the failure support in place without ending the program takes it down
  // here, so that the next one starts as a process does.
  if (console::test_seam::FailureSupportInPlace()) {
    // This fake is still installed, so its ExitProcess throws ProcessExit, which must be caught
    // here: an exception leaving a destructor terminates the program.
    try {
      console::EndProgram(console::kExitNormal);
    } catch (const ProcessExit&) {
    }
  }
  console::ResetStreams();
  console::InstallOsLayer(previousLayer_);
  gCurrent = previousFake_;
}

FakeOs& FakeOs::Current() { return *gCurrent; }

void FakeOs::AddInput(std::string_view bytes) {
  // When the handler returns, the empty step is still appended, and Read takes it as the end of
  // the stream.
  if (bytes.empty()) {
    gProblemHandler("an empty input block is the end of the stream: AddEndOfStream");
  }
  script_.push_back({std::string(bytes), 0});
}

// Ends the stream for one read only; steps added after it are still delivered, unlike the lasting
// end that endAfterScript_ gives.
void FakeOs::AddEndOfStream() { script_.push_back({}); }

void FakeOs::AddReadError(std::int32_t code) { script_.push_back({{}, code}); }

void FakeOs::Script(std::initializer_list<InputStep> steps) {
  Script(std::vector<InputStep>(steps));
}

void FakeOs::Script(const std::vector<InputStep>& steps) {
  for (const InputStep& step : steps) script_.push_back(step);
  endAfterScript_ = true;
}

// Ten bytes with a size of 4 give blocks of 4, 4 and 2; no bytes give no blocks. The size must not
// be 0, or the loop would not advance.
std::vector<InputStep> FakeOs::Blocks(std::string_view bytes, std::size_t size) {
  std::vector<InputStep> blocks;
  for (std::size_t at = 0; at < bytes.size(); at += size) {
    blocks.push_back({std::string(bytes.substr(at, size)), 0});
  }
  return blocks;
}

void FakeOs::CutReads(std::function<std::size_t(std::size_t)> rule) { cutRead_ = std::move(rule); }

void FakeOs::CutWrites(std::function<std::size_t(std::size_t)> rule) {
  cutWrite_ = std::move(rule);
}

void FakeOs::FailWrite(int handle, std::size_t call, std::int32_t code) {
  if (KnownHandle(handle)) failures_[handle][call] = code;
}

void FakeOs::FailEveryWrite(int handle, std::int32_t code) {
  // A code of 0 switches the lasting failure off again, as Write takes 0 for none.
  if (KnownHandle(handle)) failEvery_[handle] = code;
}

void FakeOs::ShortenWrite(int handle, std::size_t call, std::size_t count) {
  if (KnownHandle(handle)) shortCounts_[handle][call] = count;
}

std::vector<std::string> FakeOs::Writes(int handle) const {
  std::vector<std::string> writes;
  for (const WriteCall& call : calls_) {
    if (call.handle == handle) writes.push_back(call.bytes);
  }
  return writes;
}

std::vector<std::size_t> FakeOs::WriteSizes(int handle) const {
  std::vector<std::size_t> sizes;
  for (const WriteCall& call : calls_) {
    if (call.handle == handle) sizes.push_back(call.bytes.size());
  }
  return sizes;
}

std::string FakeOs::Written(int handle) const {
  std::string written;
  for (const WriteCall& call : calls_) {
    // A call given "hello" that accepted 2 adds "he"; a failed call adds nothing, though Writes
    // still lists its bytes.
    if (call.handle == handle && call.error == 0) written += call.bytes.substr(0, call.accepted);
  }
  return written;
}

void FakeOs::SetHandleValid(int handle, bool valid) {
  if (KnownHandle(handle)) valid_[handle] = valid;
}

void FakeOs::SetDeviceType(int handle, console::DeviceType type) {
  if (KnownHandle(handle)) types_[handle] = type;
}

std::size_t FakeOs::FileTypeCalls(int handle) const {
  return KnownHandle(handle) ? fileTypeCalls_[handle] : 0;
}

std::size_t FakeOs::CloseCalls(int handle) const {
  return KnownHandle(handle) ? closeCalls_[handle] : 0;
}

void FakeOs::SetModule(std::string name, std::uintptr_t base) {
  moduleSet_ = true;
  moduleFound_ = true;
  moduleName_ = std::move(name);
  moduleBase_ = base;
}

void FakeOs::SetNoModule(std::string programName) {
  moduleSet_ = true;
  moduleFound_ = false;
  moduleName_ = std::move(programName);
}

void FakeOs::PrepareProcess() { ++gCurrent->prepareCalls_; }

bool FakeOs::HandleValid(console::StandardHandle handle) {
  return KnownHandle(handle) && gCurrent->valid_[handle];
}

console::DeviceType FakeOs::FileType(console::StandardHandle handle) {
  if (!KnownHandle(handle)) return console::DeviceType::Unknown;
  ++gCurrent->fileTypeCalls_[handle];
  return gCurrent->types_[handle];
}

console::ReadResult FakeOs::Read(console::StandardHandle handle, std::uint8_t* buffer,
                                 std::size_t size) {
  FakeOs& fake = *gCurrent;
  if (handle != console::kStdInputHandle) {
    gProblemHandler("a read of another handle than standard input");
  }
  // Recorded before the script is looked at, so the problem message below counts this read too.
  fake.readSizes_.push_back(size);
  if (fake.script_.empty()) {
    if (!fake.endAfterScript_) {
      gProblemHandler("read number " + std::to_string(fake.readSizes_.size()) +
                      " goes beyond the script");
    }
    return {0, 0};
  }
  InputStep& step = fake.script_.front();
  // An error wins over bytes in the same step, which are then dropped. The code is copied first
  // because pop_front destroys the step.
  if (step.error != 0 || step.bytes.empty()) {
    const std::int32_t code = step.error;
    fake.script_.pop_front();
    return {0, code};
  }
  std::size_t count = std::min(size, step.bytes.size());
  // The rule's answer is held to at least 1, because a count of 0 without an error would read as
  // the end of the stream.
  if (fake.cutRead_) count = std::clamp<std::size_t>(fake.cutRead_(count), 1, count);
  std::memcpy(buffer, step.bytes.data(), count);
  step.bytes.erase(0, count);
  // A step of 10 bytes read 4 at a time stays in front for 4 and 4 and goes after the last 2; left
  // there empty, it would end the stream.
  if (step.bytes.empty()) fake.script_.pop_front();
  return {count, 0};
}

console::WriteResult FakeOs::Write(console::StandardHandle handle, const std::uint8_t* data,
                                   std::size_t size) {
  if (!KnownHandle(handle)) return {0, console::kInvalidHandle};
  FakeOs& fake = *gCurrent;
  // Failed calls take a number too, and ClearCalls does not restart the count.
  const std::size_t call = fake.writeCount_[handle]++;
  WriteCall record{handle, std::string(reinterpret_cast<const char*>(data), size), size, 0};
  // The record starts as a full success, and the first matching rule changes it: a failure chosen
  // for this call, the lasting failure, a chosen short count, then the general cut.
  if (const auto failure = fake.failures_[handle].find(call);
      failure != fake.failures_[handle].end()) {
    record.error = failure->second;
  } else if (fake.failEvery_[handle] != 0) {
    record.error = fake.failEvery_[handle];
  } else if (const auto cut = fake.shortCounts_[handle].find(call);
             cut != fake.shortCounts_[handle].end()) {
    record.accepted = std::min(cut->second, size);
  } else if (fake.cutWrite_ && size > 0) {
    record.accepted = std::clamp<std::size_t>(fake.cutWrite_(size), 1, size);
  }
  // The failure branches leave the full size in place, so it is cleared here.
  if (record.error != 0) record.accepted = 0;
  fake.calls_.push_back(record);
  return {record.accepted, record.error};
}

void FakeOs::CloseHandle(console::StandardHandle handle) {
  if (KnownHandle(handle)) ++gCurrent->closeCalls_[handle];
}

void FakeOs::ExitProcess(int exitCode) { throw ProcessExit{exitCode}; }

console::CodeModule FakeOs::ModuleOf(const void* address) {
  const FakeOs& fake = *gCurrent;
  if (!fake.moduleSet_) return fake.previousLayer_.moduleOf(address);
  if (!fake.moduleFound_) return {};
  // The name points into moduleName_, so it holds only until the next SetModule or SetNoModule, or
  // the end of this fake.
  return {true, fake.moduleName_.c_str(), fake.moduleBase_};
}

const char* FakeOs::ProgramFileName() {
  const FakeOs& fake = *gCurrent;
  if (!fake.moduleSet_) return fake.previousLayer_.programFileName();
  return fake.moduleName_.c_str();
}

}  // namespace console_test

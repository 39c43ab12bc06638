/*
 * Stands in for the operating system behind the streams by handing plain static functions to the
 * layer, which reach the test's object through one shared pointer. A test first queues read
 * results and sets faults per handle, then runs stream code; reads consume the queue from the
 * front, and writes are matched against the faults by their call number and logged. The query
 * methods afterwards filter that log. Since state hangs on the shared pointer, nested fakes must
 * be destroyed in reverse order of construction.
 */
#include "tests/unit/fake_os.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "console/frame.h"
#include "console/stream.h"

namespace console_test {

namespace {

FakeOs* gCurrent = nullptr;

// Guards the per-handle arrays, whose valid indexes are 0 to 2. The failure it records does not
// stop the test, so callers must still skip the access and return something.
bool KnownHandle(int handle) {
  if (handle >= 0 && handle < kHandleCount) return true;
  ADD_FAILURE() << "a call on handle " << handle << ", which is no standard handle";
  return false;
}

}  // namespace

// The outer fake is saved in the initializer, before the body overwrites the shared pointer.
FakeOs::FakeOs() : previousFake_(gCurrent) {
  previousLayer_ = console::InstallOsLayer(
      console::OsLayer{&FakeOs::HandleValid, &FakeOs::FileType, &FakeOs::Read, &FakeOs::Write,
                       &FakeOs::CloseHandle, &FakeOs::ExitProcess});
  gCurrent = this;
  console::ResetStreams();
  console::PendingIoError = 0;
}

FakeOs::~FakeOs() {
  // A test that put the failure support in place without ending the program takes it down
  // here, so that the next test starts as a process does.
  if (console::FailureSupportInPlace()) {
    // This runs while the fake is still installed, so the end of the program reaches this object's
    // ExitProcess; its exception has to be caught here, because one leaving a destructor would
    // terminate the test program.
    try {
      console::EndProgram(console::kExitNormal);
    } catch (const ProcessExit&) {
    }
  }
  console::ResetStreams();
  console::PendingIoError = 0;
  console::InstallOsLayer(previousLayer_);
  gCurrent = previousFake_;
}

FakeOs& FakeOs::Current() { return *gCurrent; }

void FakeOs::AddInput(std::string_view bytes) {
  EXPECT_FALSE(bytes.empty()) << "an empty block is the end of the stream: AddEndOfStream";
  script_.push_back({std::string(bytes), 0});
}

void FakeOs::AddEndOfStream() { script_.push_back({}); }

void FakeOs::AddReadError(std::int32_t code) { script_.push_back({{}, code}); }

void FakeOs::FailWrite(int handle, std::size_t call, std::int32_t code) {
  if (KnownHandle(handle)) failures_[handle][call] = code;
}

void FakeOs::FailEveryWrite(int handle, std::int32_t code) {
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

// Failed calls add nothing and shortened ones only their accepted prefix: "Ahoj" cut to 2 adds
// "Ah".
std::string FakeOs::Written(int handle) const {
  std::string written;
  for (const WriteCall& call : calls_) {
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

bool FakeOs::HandleValid(int handle) { return KnownHandle(handle) && gCurrent->valid_[handle]; }

console::DeviceType FakeOs::FileType(int handle) {
  if (!KnownHandle(handle)) return console::DeviceType::Unknown;
  ++gCurrent->fileTypeCalls_[handle];
  return gCurrent->types_[handle];
}

console::ReadResult FakeOs::Read(int handle, std::uint8_t* buffer, std::size_t size) {
  FakeOs& fake = *gCurrent;
  EXPECT_EQ(handle, console::kStdInputHandle) << "a read of another handle than standard input";
  fake.readSizes_.push_back(size);
  if (fake.script_.empty()) {
    ADD_FAILURE() << "read number " << fake.readSizes_.size() << " goes beyond the script";
    return {0, 0};
  }
  ReadStep& step = fake.script_.front();
  if (step.error != 0) {
    const std::int32_t code = step.error;
    fake.script_.pop_front();
    return {0, code};
  }
  // A 10-byte block read 4 bytes at a time gives 4, 4 and 2, and leaves the queue with the last.
  // An empty step gives count 0 without an error and is removed at once.
  const std::size_t count = std::min(size, step.bytes.size());
  std::memcpy(buffer, step.bytes.data(), count);
  step.bytes.erase(0, count);
  if (step.bytes.empty()) fake.script_.pop_front();
  return {count, 0};
}

console::WriteResult FakeOs::Write(int handle, const std::uint8_t* data, std::size_t size) {
  if (!KnownHandle(handle)) return {0, 6};
  FakeOs& fake = *gCurrent;
  // Failed and shortened calls advance the number too, so a retry of the rest is the next call.
  const std::size_t call = fake.writeCount_[handle]++;
  WriteCall record{handle, std::string(reinterpret_cast<const char*>(data), size), size, 0};
  // A fault set for this call number wins over the one for every write, and shortening applies
  // only when neither is set.
  if (const auto failure = fake.failures_[handle].find(call);
      failure != fake.failures_[handle].end()) {
    record.error = failure->second;
  } else if (fake.failEvery_[handle] != 0) {
    record.error = fake.failEvery_[handle];
  } else if (const auto cut = fake.shortCounts_[handle].find(call);
             cut != fake.shortCounts_[handle].end()) {
    // The cap keeps the reported count within the bytes given.
    record.accepted = std::min(cut->second, size);
  }
  if (record.error != 0) record.accepted = 0;
  fake.calls_.push_back(record);
  return {record.accepted, record.error};
}

void FakeOs::CloseHandle(int handle) {
  if (KnownHandle(handle)) ++gCurrent->closeCalls_[handle];
}

void FakeOs::ExitProcess(int exitCode) { throw ProcessExit{exitCode}; }

}  // namespace console_test

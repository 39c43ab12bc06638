// The WebAssembly operating-system layer over a host of the test's own (Module.consoleHost), as
// a page or Node.js hands one over: the streams, their types and their failures as the host
// gives them, and the module of a code address.
#include <emscripten.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/os/os_layer.h"

namespace {

using console::DeviceType;
using console::Os;

// The functions of JavaScript below are kept from clang-format, which would take them for C++.
// clang-format off

// A host whose standard error is closed, whose input is a console (a character device) and
// whose output a pipe; reads hand out the queue of Module.testInput, writes go to
// Module.testOutput, and a name of an error in Module.testFailure fails the next call.
EM_JS(void, InstallTestHost, (), {
  Module.testInput = [];
  Module.testOutput = [];
  Module.testFailure = null;
  const failure = () => {
    const name = Module.testFailure;
    Module.testFailure = null;
    return name;
  };
  Module.consoleHost = {
    moduleName: "koule-\u00e8.wasm",
    prepare() { Module.testPrepared = true; },
    handleValid: (handle) => handle !== 2,
    fileType: (handle) => ["character", "other", "unknown"][handle],
    read(handle, size) {
      const name = failure();
      if (name) return {error: name};
      const next = Module.testInput.shift();
      return {bytes: next === undefined ? new Uint8Array(0) : Uint8Array.from(next)};
    },
    write(handle, bytes) {
      const name = failure();
      if (name) return {error: name};
      Module.testOutput.push(Array.from(bytes.subarray(0, 3)));
      return {count: Math.min(bytes.length, 3)};
    },
    exit(code) { Module.testExit = code; },
  };
});

EM_JS(int, HostPrepared, (), { return Module.testPrepared ? 1 : 0; });
EM_JS(void, QueueInput, (), { Module.testInput = [[65, 104, 111, 106, 13, 10], []]; });
EM_JS(void, FailNextCall, (const char* name), { Module.testFailure = UTF8ToString(name); });
EM_JS(int, WriteCalls, (), { return Module.testOutput.length; });
EM_JS(int, LastByteWritten, (), {
  const last = Module.testOutput[Module.testOutput.length - 1];
  return last[last.length - 1];
});
// The magic number and the version, a type section (its id, its size and one byte), then the
// code section, whose contents start at offset 8 + 3 + 2 = 13.
EM_JS(void, SetModuleBytes, (), {
  Module.wasmBinary = Uint8Array.from([0, 97, 115, 109, 1, 0, 0, 0, 1, 1, 0, 10, 2, 1, 0]);
});
// clang-format on

class WasmHost : public ::testing::Test {
 protected:
  void SetUp() override { InstallTestHost(); }
};

TEST_F(WasmHost, StreamsAndTheirTypes) {
  Os().prepareProcess();
  EXPECT_EQ(HostPrepared(), 1);
  EXPECT_TRUE(Os().handleValid(console::kStdInputHandle));
  EXPECT_TRUE(Os().handleValid(console::kStdOutputHandle));
  EXPECT_FALSE(Os().handleValid(console::kStdErrorHandle));
  EXPECT_EQ(Os().fileType(console::kStdInputHandle), DeviceType::Character);
  EXPECT_EQ(Os().fileType(console::kStdOutputHandle), DeviceType::Other);
  EXPECT_EQ(Os().fileType(console::kStdErrorHandle), DeviceType::Unknown);
}

// A read takes at most what was asked for; an empty answer is the end of the stream; a failure
// comes as its errno, translated into the system code.
TEST_F(WasmHost, ReadsAsTheHostAnswers) {
  QueueInput();
  std::uint8_t buffer[8] = {};
  console::ReadResult got = Os().read(console::kStdInputHandle, buffer, 4);
  EXPECT_EQ(got.error, 0);
  ASSERT_EQ(got.count, 4u);
  EXPECT_EQ(std::string(buffer, buffer + 4), "Ahoj");
  got = Os().read(console::kStdInputHandle, buffer, sizeof buffer);
  EXPECT_EQ(got.error, 0);
  EXPECT_EQ(got.count, 0u);

  struct Failure {
    const char* name;
    std::int32_t code;
  };
  for (const Failure failure :
       {Failure{"EISDIR", 5}, Failure{"EBADF", 6}, Failure{"ECONNRESET", 31}, Failure{"EIO", 1117},
        Failure{"ENOT_A_NAME", 1117}}) {
    FailNextCall(failure.name);
    got = Os().read(console::kStdInputHandle, buffer, sizeof buffer);
    EXPECT_EQ(got.error, failure.code) << failure.name;
    EXPECT_EQ(got.count, 0u) << failure.name;
  }
}

TEST_F(WasmHost, WritesAsTheHostAnswers) {
  const std::uint8_t line[] = {'a', 'b', 'c', 'd', '\r', '\n'};
  // The host takes three bytes a call: WriteAll goes on after each short count.
  EXPECT_EQ(console::WriteAll(console::kStdOutputHandle, line, sizeof line), 0);
  EXPECT_EQ(WriteCalls(), 2);
  EXPECT_EQ(LastByteWritten(), '\n');

  struct Failure {
    const char* name;
    std::int32_t code;
  };
  for (const Failure failure : {Failure{"ENOSPC", 112}, Failure{"EPIPE", 232},
                                Failure{"EFBIG", 223}, Failure{"EAGAIN", 31}}) {
    FailNextCall(failure.name);
    const console::WriteResult put = Os().write(console::kStdOutputHandle, line, sizeof line);
    EXPECT_EQ(put.error, failure.code) << failure.name;
  }
}

// Every code address lies in the program's module, counted from the start of its code section
// (found in the module's bytes, Module.wasmBinary); an address the engine gives for a frame of
// JavaScript lies in none.
TEST_F(WasmHost, ModuleOfACodeAddress) {
  SetModuleBytes();
  const auto codeAddress = reinterpret_cast<const void*>(std::uintptr_t{13 + 0x2A});
  const console::CodeModule module = Os().moduleOf(codeAddress);
  ASSERT_TRUE(module.found);
  EXPECT_EQ(module.base, 13u);
  EXPECT_STREQ(module.fileName, "koule-\xC3\xA8.wasm");
  EXPECT_STREQ(Os().programFileName(), "koule-\xC3\xA8.wasm");
  EXPECT_FALSE(Os().moduleOf(nullptr).found);
  EXPECT_FALSE(Os().moduleOf(reinterpret_cast<const void*>(std::uintptr_t{0x80000123})).found);
}

}  // namespace

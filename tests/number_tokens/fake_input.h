// A standard input made of given blocks, put under the streams through the OS layer: each read
// hands out the next block (or fails with its code), and after the last block the stream ends.
// The streams and the pending code start fresh, and the system's layer is back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "console/os_layer.h"
#include "console/stream.h"

namespace number_tokens_test {

struct Block {
  std::string bytes;
  std::int32_t error = 0;  // a read that fails with this code instead
};

inline Block FailedRead(std::int32_t code) { return {"", code}; }

class FakeInput {
 public:
  explicit FakeInput(std::vector<Block> blocks, bool opens = true) {
    State() = {std::move(blocks), 0, 0, opens};
    previous_ = console::InstallOsLayer({HandleValid, FileType, Read, Write, CloseHandle, Exit});
    console::ResetStreams();
    console::PendingIoError = 0;
  }
  // The bytes in blocks of `blockSize`.
  static std::vector<Block> Split(const std::string& bytes, std::size_t blockSize) {
    std::vector<Block> blocks;
    for (std::size_t at = 0; at < bytes.size(); at += blockSize) {
      blocks.push_back({bytes.substr(at, blockSize)});
    }
    return blocks;
  }
  ~FakeInput() {
    console::InstallOsLayer(previous_);
    console::ResetStreams();
    console::PendingIoError = 0;
  }
  FakeInput(const FakeInput&) = delete;
  FakeInput& operator=(const FakeInput&) = delete;

  // How many reads the streams have made.
  static int Reads() { return State().reads; }

 private:
  struct Blocks {
    std::vector<Block> blocks;
    std::size_t next = 0;
    int reads = 0;
    bool opens = true;
  };
  static Blocks& State() {
    static Blocks state;
    return state;
  }

  static bool HandleValid(int handle) {
    return handle != console::kStdInputHandle || State().opens;
  }
  static console::DeviceType FileType(int) { return console::DeviceType::Other; }
  static console::ReadResult Read(int, std::uint8_t* buffer, std::size_t size) {
    Blocks& state = State();
    ++state.reads;
    if (state.next == state.blocks.size()) return {0, 0};
    const Block& block = state.blocks[state.next++];
    if (block.error != 0) return {0, block.error};
    EXPECT_LE(block.bytes.size(), size) << "a fake block larger than one read";
    const std::size_t count = std::min(block.bytes.size(), size);
    std::memcpy(buffer, block.bytes.data(), count);
    return {count, 0};
  }
  static console::WriteResult Write(int, const std::uint8_t*, std::size_t size) {
    return {size, 0};
  }
  static void CloseHandle(int) {}
  [[noreturn]] static void Exit(int) { std::abort(); }

  console::OsLayer previous_;
};

}  // namespace number_tokens_test

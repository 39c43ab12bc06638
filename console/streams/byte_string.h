// A byte string of any length: the type of the programs' string variables and of what ReadText
// gives. Its bytes lie in one block of the C heap that grows with realloc, which moves a large
// block's pages to a larger place instead of copying them: a long line is held once and written
// once while it grows. A copy shares the block and counts it, so that a string passed by value
// costs no copy of its bytes; a string is changed only by Append, which first gives a shared
// string a block of its own. The count is not atomic: the strings belong to the one thread of
// the dialogue.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>
#include <utility>

#include "console/base/call_site.h"

namespace console {

class ByteString {
 public:
  ByteString() noexcept = default;
  explicit ByteString(std::string_view bytes) { Append(bytes.data(), bytes.size()); }
  ByteString(const ByteString& other) noexcept : block_(other.block_), size_(other.size_) {
    if (block_ != nullptr) ++block_->references;
  }
  ByteString(ByteString&& other) noexcept
      : block_(std::exchange(other.block_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  ByteString& operator=(ByteString other) noexcept {
    std::swap(block_, other.block_);
    std::swap(size_, other.size_);
    return *this;
  }
  ~ByteString() { Release(); }

  const char* data() const noexcept { return block_ != nullptr ? block_->Bytes() : ""; }
  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  operator std::string_view() const noexcept { return {data(), size_}; }

  // Appends `count` bytes. When the string cannot grow, EOutOfMemory is raised at the address
  // this call returns to: always inline, so that the growth's return address is the caller's,
  // in an unoptimised build too.
  CONSOLE_ALWAYS_INLINE void Append(const void* bytes, std::size_t count) {
    if (count == 0) return;
    if (count > Room()) Grow(count);
    std::memcpy(block_->Bytes() + size_, bytes, count);
    size_ += count;
  }

  friend bool operator==(const ByteString& a, std::string_view b) noexcept {
    return std::string_view(a) == b;
  }

 private:
  struct Block {
    std::size_t references;
    std::size_t capacity;  // bytes that fit after the header
    char* Bytes() noexcept { return reinterpret_cast<char*>(this + 1); }
  };

  // The bytes that can be appended in place: none while the block is shared.
  std::size_t Room() const noexcept {
    return block_ != nullptr && block_->references == 1 ? block_->capacity - size_ : 0;
  }
  // Makes room for `count` more bytes in a block of the string's own.
  void Grow(std::size_t count);
  void Release() noexcept;

  Block* block_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace console

#include "console/streams/byte_string.h"

#include <cstdint>
#include <cstdlib>

#include "console/base/call_site.h"
#include "console/conversions/fault.h"

namespace console {

namespace {

// The capacity of a string's first block; later blocks double, so that a line of n bytes takes
// about log2(n) reallocations.
constexpr std::size_t kFirstCapacity = 64;

}  // namespace

CONSOLE_OUT_OF_LINE void ByteString::Grow(std::size_t count) {
  // The allocation's failure is raised where Append was called: there the string grew.
  const void* const address = CONSOLE_RETURN_ADDRESS();
  constexpr std::size_t kLargest = PTRDIFF_MAX - sizeof(Block);
  if (count > kLargest - size_) RaiseOutOfMemory(address);
  const std::size_t needed = size_ + count;
  const std::size_t current = block_ != nullptr ? block_->capacity : 0;
  std::size_t capacity = current < kLargest / 2 ? 2 * current : kLargest;
  if (capacity < kFirstCapacity) capacity = kFirstCapacity;
  if (capacity < needed) capacity = needed;

  if (block_ != nullptr && block_->references == 1) {
    void* grown = std::realloc(block_, sizeof(Block) + capacity);
    if (grown == nullptr) RaiseOutOfMemory(address);
    block_ = static_cast<Block*>(grown);
  } else {
    auto* own = static_cast<Block*>(std::malloc(sizeof(Block) + capacity));
    if (own == nullptr) RaiseOutOfMemory(address);
    own->references = 1;
    if (block_ != nullptr) std::memcpy(own->Bytes(), block_->Bytes(), size_);
    const std::size_t size = size_;
    Release();
    block_ = own;
    size_ = size;
  }
  block_->capacity = capacity;
}

void ByteString::Release() noexcept {
  if (block_ != nullptr && --block_->references == 0) std::free(block_);
  block_ = nullptr;
  size_ = 0;
}

}  // namespace console

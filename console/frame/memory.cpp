// The memory manager's check, for the programs' own allocator.
#include <cstdlib>
#include <new>

#include "console/base/call_site.h"
#include "console/conversions/fault.h"

// The memory manager's check: an allocation that cannot be met raises the EOutOfMemory failure
// made at start-up, with the address the allocation returns to. Sanitizer builds keep their
// own allocator.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CONSOLE_OWN_ALLOCATOR 0
#endif
#endif
#if !defined(CONSOLE_OWN_ALLOCATOR) && defined(__SANITIZE_ADDRESS__)
#define CONSOLE_OWN_ALLOCATOR 0
#endif
#ifndef CONSOLE_OWN_ALLOCATOR
#define CONSOLE_OWN_ALLOCATOR 1
#endif

#if CONSOLE_OWN_ALLOCATOR
void* operator new(std::size_t size) {
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  console::RaiseOutOfMemory(CONSOLE_RETURN_ADDRESS());
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#endif

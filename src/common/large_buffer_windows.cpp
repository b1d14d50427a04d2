#include <windows.h>

#include "common/large_buffer_platform.h"

namespace pq35 {

// Large pages on Windows need a privilege that users do not have: plain committed pages.
void* allocateLargeBlock(std::size_t& size) {
  return ::VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

void freeLargeBlock(void* block, std::size_t) { ::VirtualFree(block, 0, MEM_RELEASE); }

}  // namespace pq35

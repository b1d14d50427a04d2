#include <sys/mman.h>

#include <cstdint>

#include "common/large_buffer_platform.h"

namespace pq35 {

namespace {

// Blocks from this size on are mapped on their own, in whole large pages where the system
// backs a mapping that asks for them so; it then faults in 2 MiB at a time instead of 4 KiB.
constexpr std::size_t LargePage = std::size_t{2} << 20;

}  // namespace

void* allocateLargeBlock(std::size_t& size) {
  if (size < LargePage) {
    void* mapping =
        ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return (mapping == MAP_FAILED) ? nullptr : mapping;
  }
  size = (size + LargePage - 1) / LargePage * LargePage;
  // One large page more than asked, so that the block can start on a large page's boundary.
  std::size_t mapped = size + LargePage;
  void* mapping =
      ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) {
    return nullptr;
  }
  auto start = reinterpret_cast<std::uintptr_t>(mapping);
  std::uintptr_t aligned = (start + LargePage - 1) / LargePage * LargePage;
  // The parts before and after the aligned block go back at once.
  if (aligned > start) {
    ::munmap(mapping, aligned - start);
  }
  std::size_t after = (start + mapped) - (aligned + size);
  if (after > 0) {
    ::munmap(reinterpret_cast<void*>(aligned + size), after);
  }
  void* block = reinterpret_cast<void*>(aligned);
#if defined(MADV_HUGEPAGE)
  ::madvise(block, size, MADV_HUGEPAGE);  // only advice: without large pages the block still works
#endif
  return block;
}

void freeLargeBlock(void* block, std::size_t size) { ::munmap(block, size); }

}  // namespace pq35

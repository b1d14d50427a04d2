// How each platform gets large blocks of memory for LargeBuffer.
#pragma once

#include <cstddef>

namespace pq35 {

/// A block of at least `size` bytes, which may be rounded up (the new size is written back), or
/// nullptr when there is no memory for it.
void* allocateLargeBlock(std::size_t& size);

/// Gives back a block that allocateLargeBlock gave, with the size it wrote back.
void freeLargeBlock(void* block, std::size_t size);

}  // namespace pq35

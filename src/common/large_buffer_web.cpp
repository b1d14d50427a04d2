#include <cstdlib>

#include "common/large_buffer_platform.h"

namespace pq35 {

// WebAssembly has one linear memory and no pages to map: emscripten's mmap takes the block from
// malloc and clears all of it, and cannot give back a part of a mapping. malloc alone gives the
// block uncleared, as the tables want it, and at once.
void* allocateLargeBlock(std::size_t& size) { return std::malloc(size); }

void freeLargeBlock(void* block, std::size_t /*size*/) { std::free(block); }

}  // namespace pq35

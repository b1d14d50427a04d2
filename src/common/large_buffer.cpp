/*
 * A request that fits reuses the held block; a larger one replaces it, losing the contents.
 */
#include "common/large_buffer.h"

#include <new>
#include <utility>

#include "common/large_buffer_platform.h"

namespace pq35 {

LargeBuffer::LargeBuffer(LargeBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void* LargeBuffer::reserve(std::size_t bytes) {
  if (bytes <= size_) {
    return data_;
  }
  // Freed first, so old and new blocks never coexist; a failed allocation leaves the buffer empty.
  release();
  // May come back rounded up; freeLargeBlock needs that size, not `bytes`.
  std::size_t size = bytes;
  void* data = allocateLargeBlock(size);
  if (data == nullptr) {
    throw std::bad_alloc();
  }
  data_ = data;
  size_ = size;
  return data_;
}

void LargeBuffer::release() {
  if (data_ != nullptr) {
    freeLargeBlock(data_, size_);
  }
  // Lets the destructor follow an explicit release without freeing twice.
  data_ = nullptr;
  size_ = 0;
}

}  // namespace pq35

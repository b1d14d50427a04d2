// Memory for the planner's large working tables.
#pragma once

#include <cstddef>

namespace pq35 {

/// A block of memory that grows to the largest size asked of it and is kept, uncleared, until
/// it is released or destroyed. Where the system offers large pages, they back the block: a
/// table of many megabytes is then touched for the first time at a fraction of the cost.
class LargeBuffer {
 public:
  LargeBuffer() = default;
  LargeBuffer(const LargeBuffer&) = delete;
  LargeBuffer& operator=(const LargeBuffer&) = delete;
  LargeBuffer(LargeBuffer&& other) noexcept;
  LargeBuffer& operator=(LargeBuffer&& other) noexcept;
  ~LargeBuffer() { release(); }

  /// At least `bytes` bytes, aligned for any integer; what they hold is unspecified. Throws
  /// std::bad_alloc when the memory cannot be had.
  void* reserve(std::size_t bytes);

  /// Gives the memory back.
  void release();

  std::size_t size() const { return size_; }

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace pq35

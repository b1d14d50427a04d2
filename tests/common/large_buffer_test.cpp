#include "common/large_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>

namespace pq35 {
namespace {

// Fills the whole block with a pattern and reads it back, so that every byte asked for is
// there and can be written.
bool holdsAPatternThroughout(void* block, std::size_t bytes) {
  auto* data = static_cast<std::uint8_t*>(block);
  for (std::size_t i = 0; i < bytes; ++i) {
    data[i] = static_cast<std::uint8_t>(i * 7 + 3);
  }
  for (std::size_t i = 0; i < bytes; ++i) {
    if (data[i] != static_cast<std::uint8_t>(i * 7 + 3)) {
      return false;
    }
  }
  return true;
}

TEST(LargeBufferTest, GrowsToTheLargestSizeAskedAndKeepsItsBlockForSmallerOnes) {
  LargeBuffer buffer;
  EXPECT_EQ(buffer.size(), 0u);
  // A small block, then blocks on either side of a large page, then one of many large pages.
  for (std::size_t bytes :
       {std::size_t{100}, std::size_t{2} << 20, (std::size_t{2} << 20) + 1, std::size_t{9} << 20}) {
    SCOPED_TRACE(bytes);
    void* block = buffer.reserve(bytes);
    ASSERT_NE(block, nullptr);
    EXPECT_GE(buffer.size(), bytes);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::uint64_t), 0u);
    EXPECT_TRUE(holdsAPatternThroughout(block, bytes));
  }
  std::size_t held = buffer.size();
  void* block = buffer.reserve(1000);
  EXPECT_EQ(buffer.reserve(held), block);
  EXPECT_EQ(buffer.size(), held);
  buffer.release();
  EXPECT_EQ(buffer.size(), 0u);
  EXPECT_TRUE(holdsAPatternThroughout(buffer.reserve(5000), 5000));
}

TEST(LargeBufferTest, MovingHandsTheBlockOverAndLeavesTheSourceEmpty) {
  LargeBuffer first;
  auto* block = static_cast<std::uint8_t*>(first.reserve(3 << 20));
  std::memset(block, 0x5a, 3 << 20);
  LargeBuffer second(std::move(first));
  EXPECT_EQ(first.size(), 0u);
  EXPECT_EQ(second.reserve(1), block);
  LargeBuffer third;
  third.reserve(10);
  third = std::move(second);
  EXPECT_EQ(second.size(), 0u);
  EXPECT_EQ(third.reserve(3 << 20), block);
  EXPECT_EQ(block[(3 << 20) - 1], 0x5a);
}

}  // namespace
}  // namespace pq35

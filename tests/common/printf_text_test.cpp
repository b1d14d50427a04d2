#include "common/printf_text.h"

#include <gtest/gtest.h>

#include <string>

namespace pq35::testing {
namespace {

TEST(PrintfTextTest, TextsOfEveryLengthComeOutWhole) {
  // Around the length that the formatting's first buffer holds, and far beyond it.
  for (int width : {0, 1, 254, 255, 256, 257, 511, 4096}) {
    SCOPED_TRACE(width);
    const std::string text = printfText("%*s|%d", width, "x", 42);
    const std::size_t padded = width > 1 ? static_cast<std::size_t>(width) : 1;
    EXPECT_EQ(text.size(), padded + 3);
    EXPECT_EQ(text, std::string(padded - 1, ' ') + "x|42");
  }
}

}  // namespace
}  // namespace pq35::testing

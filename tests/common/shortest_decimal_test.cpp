// The shortest decimal of a float, made without std::to_chars (which some C++ libraries lack for
// floats), is the very text std::to_chars gives in fixed notation.
#include "common/shortest_decimal.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace pq35::testing {
namespace {

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
std::string byToChars(float value) {
  std::array<char, 64> text{};
  auto written = std::to_chars(text.data(), text.data() + text.size(), value,
                               std::chars_format::fixed);
  return std::string(text.data(), written.ptr);
}

// Floats where a shortest decimal is easy to get wrong: near every power of two (whose rounding
// interval is lopsided), near powers of ten (where the digit count changes), typed decimals with
// two places, and a spread of bit patterns over the whole range below 2^24.
std::vector<float> hardFloats() {
  std::vector<float> values;
  auto around = [&values](float centre, int ulps) {
    auto bits = std::bit_cast<std::uint32_t>(centre);
    for (int step = -ulps; step <= ulps; ++step) {
      values.push_back(std::bit_cast<float>(bits + static_cast<std::uint32_t>(step)));
    }
  };
  for (int exponent = -20; exponent <= 23; ++exponent) {
    around(std::ldexp(1.0f, exponent), 40);
  }
  for (int exponent = -6; exponent <= 7; ++exponent) {
    around(static_cast<float>(std::pow(10.0, exponent)), 40);
  }
  for (int hundredths = 1; hundredths <= 200000; ++hundredths) {
    values.push_back(static_cast<float>(hundredths / 100.0));
  }
  const std::uint32_t first = std::bit_cast<std::uint32_t>(1e-6f);
  const std::uint32_t last = std::bit_cast<std::uint32_t>(16777216.0f) - 1;
  for (std::uint32_t bits = first; bits <= last; bits += 7919) {
    values.push_back(std::bit_cast<float>(bits));
  }
  return values;
}

TEST(ShortestDecimalTest, IsTheTextToCharsGivesInFixedNotation) {
  int wrong = 0;
  for (float value : hardFloats()) {
    if (value <= 0.0f) {
      continue;
    }
    std::string expected = byToChars(value);
    std::string made = shortestFixedDecimal(value);
    if (made != expected && ++wrong <= 10) {
      ADD_FAILURE() << "for " << std::bit_cast<std::uint32_t>(value) << ": " << made
                    << " instead of " << expected;
    }
  }
  EXPECT_EQ(wrong, 0);
}
#endif

TEST(ShortestDecimalTest, WritesTypicalLengthsAsTyped) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {{16.05f, "16.05"}, {0.015f, "0.015"}, {7.0f, "7"},
                        {2000000.0f, "2000000"}, {0.99f, "0.99"}, {1.0f, "1"},
                        {2147483.5f, "2147483.5"}, {150000.13f, "150000.12"},
                        {0.0f, "0"}, {100.0f, "100"}, {0.1f, "0.1"}};
  for (const Case& c : cases) {
    EXPECT_EQ(shortestFixedDecimal(c.value), c.text) << c.text;
  }
}

}  // namespace
}  // namespace pq35::testing

// Floating-point text without the C++ library's floating-point charconv (the web build's library
// lacks it): printf gives the very texts std::to_chars gives.
#include "common/real_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace pq35::testing {
namespace {

TEST(RealTextTest, AFixedTextLongerThanAnyReportShowsIsWrittenWhole) {
  for (int decimals : {0, 3, 100, 400}) {
    SCOPED_TRACE(decimals);
    const double value = -std::numeric_limits<double>::max();
    const int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
    std::string expected(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(expected.data(), expected.size(), "%.*f", decimals, value);
    expected.resize(static_cast<std::size_t>(length));
    EXPECT_EQ(fixedRealText(value, decimals), expected);
  }
}

// The fallbacks serve the web build, whose C library (emscripten's) prints exactly; they are
// compared where the C++ library has floating-point charconv to compare with, on Linux.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L && !defined(_WIN32)

// Floats where a shortest text is easy to get wrong: near every power of two (whose rounding
// interval is lopsided), near powers of ten (where the digit count and the form change), typed
// decimals with two places, and a spread of bit patterns over every finite positive float.
std::vector<float> hardFloats() {
  std::vector<float> values;
  auto around = [&values](float centre, int ulps) {
    const auto bits = std::bit_cast<std::uint32_t>(centre);
    for (int step = -ulps; step <= ulps; ++step) {
      values.push_back(std::bit_cast<float>(bits + static_cast<std::uint32_t>(step)));
    }
  };
  for (int exponent = -125; exponent <= 127; ++exponent) {
    around(std::ldexp(1.0f, exponent), 12);
  }
  for (int exponent = -37; exponent <= 38; ++exponent) {
    around(static_cast<float>(std::pow(10.0, exponent)), 12);
  }
  for (int hundredths = 1; hundredths <= 100000; ++hundredths) {
    values.push_back(static_cast<float>(hundredths / 100.0));
  }
  const std::uint32_t last = std::bit_cast<std::uint32_t>(std::numeric_limits<float>::max());
  for (std::uint32_t bits = 1; bits <= last - 104729; bits += 104729) {
    values.push_back(std::bit_cast<float>(bits));
  }
  values.insert(values.end(), {0.0f, -0.0f, -16.05f, std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::denorm_min()});
  return values;
}

TEST(RealTextTest, ShortestTextIsTheTextToCharsWrites) {
  int wrong = 0;
  for (float value : hardFloats()) {
    char text[64];
    const std::string expected(text, std::to_chars(text, text + sizeof text, value).ptr);
    const std::string made = byPrintf::shortestRealText(value);
    if (made != expected && ++wrong <= 10) {
      ADD_FAILURE() << "float bits " << std::bit_cast<std::uint32_t>(value) << ": " << made
                    << " where to_chars writes " << expected;
    }
    ASSERT_EQ(shortestRealText(value), expected);
  }
  EXPECT_EQ(wrong, 0);
}

TEST(RealTextTest, FixedTextIsTheTextToCharsWrites) {
  const double values[] = {0.0,  0.125,         0.375,    2.5,   26.666666666666668,
                           1e-7, 123456789.005, 1e300,    -3.25, 0.5,
                           1.5,  99.995,        8.0 / 3.0};
  for (double value : values) {
    for (int decimals : {0, 1, 2, 3, 6}) {
      char text[400];
      const std::string expected(
          text,
          std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr);
      EXPECT_EQ(byPrintf::fixedRealText(value, decimals), expected) << value << " " << decimals;
    }
  }
}

#endif

}  // namespace
}  // namespace pq35::testing

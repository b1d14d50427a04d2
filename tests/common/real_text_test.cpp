// Floating-point text without the C++ library's floating-point charconv (the web build's library
// lacks it): printf and strtod give the very texts and values std::to_chars and std::from_chars
// give.
#include "common/real_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace pq35::testing {
namespace {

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

// The fallbacks serve the web build, whose C library (emscripten's) prints and reads exactly;
// they are compared where the C++ library has floating-point charconv to compare with, on Linux.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L && !defined(_WIN32)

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
  const double values[] = {0.0, 0.125, 0.375, 2.5, 26.666666666666668, 1e-7, 123456789.005,
                           1e300, -3.25, 0.5, 1.5, 99.995, 8.0 / 3.0};
  for (double value : values) {
    for (int decimals : {0, 1, 2, 3, 6}) {
      char text[400];
      const std::string expected(
          text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals)
                    .ptr);
      EXPECT_EQ(byPrintf::fixedRealText(value, decimals), expected) << value << " " << decimals;
    }
  }
}

TEST(RealTextTest, ReadingGivesWhatFromCharsGives) {
  const char* const texts[] = {
      "16.05", "0.015", "-7", "2147483.5", "150000.13", "1e10", "1E-3", "1e", "1e+", ".5", "5.",
      "-", "", "abc", "inf", "-infinity", "nan", "nan(123)", "+5", " 5", "0x1p3", "-0x10",
      "1e39", "-1e39", "1e-50", "1e-400", "1e400", "3.4028235e38", "1.17549435e-38",
      "12,5", "3.5.2", "4x", "0.000000000000000000000000000000000000000000001"};
  for (const char* text : texts) {
    SCOPED_TRACE(std::string("\"") + text + "\"");
    const char* last = text + std::char_traits<char>::length(text);
    float libraryFloat = -1;
    float ownFloat = -1;
    std::from_chars_result library = std::from_chars(text, last, libraryFloat);
    RealRead own = byPrintf::readReal(text, last, ownFloat);
    EXPECT_EQ(own.error, library.ec);
    EXPECT_EQ(own.end - text, library.ptr - text);
    EXPECT_TRUE(ownFloat == libraryFloat || (std::isnan(ownFloat) && std::isnan(libraryFloat)))
        << ownFloat << " " << libraryFloat;
    double libraryDouble = -1;
    double ownDouble = -1;
    library = std::from_chars(text, last, libraryDouble);
    own = byPrintf::readReal(text, last, ownDouble);
    EXPECT_EQ(own.error, library.ec);
    EXPECT_EQ(own.end - text, library.ptr - text);
    EXPECT_TRUE(ownDouble == libraryDouble || (std::isnan(ownDouble) && std::isnan(libraryDouble)))
        << ownDouble << " " << libraryDouble;
  }
}

#endif

}  // namespace
}  // namespace pq35::testing

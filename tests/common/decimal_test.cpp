/*
 * Checks the decimal type from text to value and back: which forms are read, how values compare,
 * how they are cut to hundredths and which decimal a float turns into. The first three tests walk
 * tables whose typed text also labels a failing row.
 */
#include "common/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace pq35 {
namespace {

// Takes the value without a check, so the text must be one that fromText accepts.
Decimal typed(const char* text) { return *Decimal::fromText(text); }

TEST(DecimalTest, ReadsEveryTypedFormAndNothingElse) {
  struct Case {
    const char* text;
    std::optional<std::string> value;  // as text() writes it; nothing when refused
  };
  // Very small and very large values come out as 0.1 with an exponent, so 1e-50 is 0.1e-49; the
  // twenty-digit exponent comes out as 10^15.
  const Case cases[] = {
      {"16.049999", "16.049999"},
      {"+2.5", "2.5"},
      {".5", "0.5"},
      {"5.", "5"},
      {"-0.019", "-0.019"},
      {"2.5e1", "25"},
      {"25E-1", "2.5"},
      {"1e+3", "1000"},
      {"000120.0500", "120.05"},
      {"0.000", "0"},
      {"-0", "0"},
      {"1e-50", "0.1e-49"},
      {"1e99999999999999999999", "0.1e1000000000000000"},
      {"INF", "inf"},
      {"-Infinity", "-inf"},
      {"nan", "nan"},
      {"", std::nullopt},
      {".", std::nullopt},
      {"+", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"2,5", std::nullopt},
      {"3.5.2", std::nullopt},
      {"4x", std::nullopt},
      {"infin", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<Decimal> read = Decimal::fromText(c.text);
    // Has to end the test on a mismatch, because the text check below reads c.value without
    // looking.
    ASSERT_EQ(read.has_value(), c.value.has_value());
    if (read) {
      EXPECT_EQ(read->text(), *c.value);
    }
  }
}

TEST(DecimalTest, ComparesTheTypedValuesExactly) {
  struct Case {
    const char* smaller;
    const char* larger;
  };
  // Several pairs would be equal after rounding: 131072.01 and 131072.02 are the same float, and
  // 2.351 and 2.359 both cut to 2.35.
  const Case cases[] = {
      {"2.351", "2.359"},
      {"2.35", "2.350000000000000000000000000001"},
      {"131072.01", "131072.02"},
      {"0.0049", "0.005"},
      {"9.99", "10"},
      {"-3", "-2.5"},
      {"-0.001", "0"},
      {"0", "1e-300"},
      {"1e300", "inf"},
      {"-inf", "-1e300"},
      {"99999999999999999999", "100000000000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.smaller) + " < " + c.larger);
    EXPECT_LT(typed(c.smaller), typed(c.larger));
    EXPECT_GT(typed(c.larger), typed(c.smaller));
    EXPECT_NE(typed(c.smaller), typed(c.larger));
  }
  EXPECT_EQ(typed("2.5"), typed("2.50"));
  EXPECT_EQ(typed("25e-1"), typed("+2.5"));
  EXPECT_EQ(typed("-0"), typed("0.0"));
  EXPECT_EQ(typed("100"), typed("1e2"));
  // NaN is unordered: it is neither equal to itself nor on either side of 1.
  EXPECT_FALSE(typed("nan") == typed("nan"));
  EXPECT_FALSE(typed("nan") < typed("1"));
  EXPECT_FALSE(typed("nan") > typed("1"));
}

TEST(DecimalTest, CutsToHundredthsTowardZero) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> hundredths;
  };
  // Cutting goes toward zero, so -0.019 gives -1, not -2. Sixteen nines still come out as
  // hundredths, while 1e16 gives nothing.
  const Case cases[] = {
      {"16.049999", 1604},
      {"2.355", 235},
      {"0.015", 1},
      {"0.0099", 0},
      {"-0.019", -1},
      {"7", 700},
      {"1e-400", 0},
      {"21474836.47", 2147483647},
      {"99999999999999.999", 9999999999999999},
      {"1e16", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(typed(c.text).truncatedHundredths(), c.hundredths);
  }
}

TEST(DecimalTest, AFloatStandsForItsShortestDecimal) {
  EXPECT_EQ(Decimal(1.05f).text(), "1.05");
  EXPECT_EQ(Decimal(16.05f).text(), "16.05");
  // Floats here lie 1/64 apart, so 150000.13 is held as 150000.125; .12 and .13 are equally near,
  // and the even digit is expected.
  EXPECT_EQ(Decimal(150000.13f).text(), "150000.12");
  EXPECT_EQ(Decimal(0.0f), Decimal());
  EXPECT_TRUE(Decimal(INFINITY).isInfinite());
  EXPECT_TRUE(Decimal(NAN).isNaN());
  EXPECT_EQ(Decimal::fromHundredths(2147483647).text(), "21474836.47");
  EXPECT_EQ(Decimal::fromHundredths(-250).text(), "-2.5");
  EXPECT_EQ(Decimal::fromHundredths(0), Decimal());
}

}  // namespace
}  // namespace pq35

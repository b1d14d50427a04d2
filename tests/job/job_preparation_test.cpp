#include "job/job_preparation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "support/prepared_job.h"

namespace pq35::testing {
namespace {

// The decimal text of a two-decimal value given in hundredths, as a user types it.
std::string typedText(std::int64_t hundredths) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(hundredths / 100),
                static_cast<long long>(hundredths % 100));
  return text;
}

// The length that the dialog reads for a typed text.
Decimal readAsTyped(const std::string& text) { return *Decimal::fromText(text); }

// Collects what went wrong over a large table, so that a fault shows its first cases and its
// number rather than a flood of messages.
struct Faults {
  std::vector<std::string> first;
  long count = 0;
  void add(const std::string& what) {
    if (first.size() < 10) {
      first.push_back(what);
    }
    ++count;
  }
  std::string text() const {
    std::string all = std::to_string(count) + " faults:";
    for (const std::string& what : first) {
      all += "\n  " + what;
    }
    return all;
  }
};

TEST(JobPreparationTest, ConvertsTypedLengthsToHundredthsRoundedLengthAndDisplay) {
  struct Case {
    const char* typed;
    std::int32_t hundredths;
    const char* rounded;
    DisplayMode display;
  };
  const Case cases[] = {
      {"2.35", 235, "2.35", DisplayMode::TwoDecimals},
      {"2.355", 235, "2.35", DisplayMode::TwoDecimals},
      {"2.999", 299, "2.99", DisplayMode::TwoDecimals},
      {"3.004", 300, "3", DisplayMode::Whole},
      {"1.005", 100, "1", DisplayMode::Whole},
      {"12.5", 1250, "12.5", DisplayMode::TwoDecimals},
      {"7", 700, "7", DisplayMode::Whole},
      {"0.015", 1, "0.01", DisplayMode::TwoDecimals},
      {"1000.004", 100000, "1000", DisplayMode::Whole},
      {"250.5", 25050, "250.5", DisplayMode::TwoDecimals},
      // Each of these reads as a float just below or above the typed decimal.
      {"16.05", 1605, "16.05", DisplayMode::TwoDecimals},
      {"16.049999", 1604, "16.04", DisplayMode::TwoDecimals},
      {"8.03", 803, "8.03", DisplayMode::TwoDecimals},
      {"129.15", 12915, "129.15", DisplayMode::TwoDecimals},
      {"131072.01", 13107201, "131072.01", DisplayMode::TwoDecimals},
      {"150000.13", 15000013, "150000.13", DisplayMode::TwoDecimals},
      {"2147483.62", 214748362, "2147483.62", DisplayMode::TwoDecimals},
      // The forms a number may be typed in.
      {"+2.5", 250, "2.5", DisplayMode::TwoDecimals},
      {".5", 50, "0.5", DisplayMode::TwoDecimals},
      {"5.", 500, "5", DisplayMode::Whole},
      {"2.5e1", 2500, "25", DisplayMode::Whole},
      {"1234567E-4", 12345, "123.45", DisplayMode::TwoDecimals},
      {"0.000000001e7", 1, "0.01", DisplayMode::TwoDecimals},
      {"000012.340000", 1234, "12.34", DisplayMode::TwoDecimals},
      // The ends of the range.
      {"2147483.64", LargestHundredths, "2147483.64", DisplayMode::TwoDecimals},
      {"2147483.649", LargestHundredths, "2147483.64", DisplayMode::TwoDecimals},
      {"2147483.65", LargestHundredths, "2147483.64", DisplayMode::TwoDecimals},
      {"1e300", LargestHundredths, "2147483.64", DisplayMode::TwoDecimals},
      {"inf", LargestHundredths, "2147483.64", DisplayMode::TwoDecimals},
      {"0.01", 1, "0.01", DisplayMode::TwoDecimals},
      {"0.0099999", 0, "0", DisplayMode::Whole},
      {"0", 0, "0", DisplayMode::Whole},
      {"-3", 0, "0", DisplayMode::Whole},
      {"nan", 0, "0", DisplayMode::Whole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Hundredths converted = toHundredths(readAsTyped(c.typed));
    EXPECT_EQ(converted.hundredths, c.hundredths);
    EXPECT_EQ(converted.rounded.text(), c.rounded);
    EXPECT_EQ(converted.display, c.display);
  }
}

// Every two-decimal value up to 20000, with and without digits behind the hundredths, gets
// its own hundredths, and shows as typed.
TEST(JobPreparationTest, EveryTwoDecimalValueUpTo20000GetsItsOwnHundredths) {
  Faults faults;
  for (std::int64_t typed = 1; typed <= 2000000; ++typed) {
    const std::string text = typedText(typed);
    DisplayMode display = typed % 100 == 0 ? DisplayMode::Whole : DisplayMode::TwoDecimals;
    Hundredths converted = toHundredths(readAsTyped(text));
    if (converted.hundredths != typed || converted.display != display ||
        converted.rounded != readAsTyped(text) ||
        toHundredths(readAsTyped(text + "999")).hundredths != typed) {
      faults.add(text + " gives " + std::to_string(converted.hundredths));
    }
  }
  EXPECT_EQ(faults.count, 0) << faults.text();
}

// Spread evenly over the orders of magnitude up to the largest length, so that short and long
// lengths both count, each followed by random further digits: the hundredths are always the
// typed ones, and a longer typed length never gets fewer hundredths than a shorter one.
TEST(JobPreparationTest, SampledTypedLengthsUpToTheLargestGetTheirTypedHundredths) {
  std::mt19937_64 random(20261222);
  std::uniform_real_distribution<double> magnitude(0.0, std::log10(LargestHundredths));
  std::uniform_int_distribution<int> digit(0, 9);
  const int samples = 200000;
  Faults faults;
  std::int64_t previous = 0;
  std::string previousText = "0";
  for (int sample = 0; sample < samples; ++sample) {
    const auto typed = std::min(std::int64_t{LargestHundredths},
                                static_cast<std::int64_t>(std::pow(10.0, magnitude(random))));
    std::string text = typedText(typed);
    for (int more = sample % 4; more > 0; --more) {
      text += static_cast<char>('0' + digit(random));
    }
    const std::int32_t hundredths = toHundredths(readAsTyped(text)).hundredths;
    if (hundredths != typed) {
      faults.add(text + " gives " + typedText(hundredths));
    }
    const bool longer = readAsTyped(text) > readAsTyped(previousText);
    if (longer && hundredths < previous) {
      faults.add(text + " gets fewer hundredths than " + previousText);
    }
    previous = hundredths;
    previousText = text;
  }
  EXPECT_EQ(faults.count, 0) << faults.text();
}

// Lengths given as floats stand for their shortest decimal; a larger float never gets fewer
// hundredths.
TEST(JobPreparationTest, ALargerLengthNeverGetsFewerHundredths) {
  Faults faults;
  auto checkStep = [&](float length) {
    float next = std::nextafter(length, INFINITY);
    if (toHundredths(next).hundredths < toHundredths(length).hundredths) {
      faults.add(typedText(toHundredths(length).hundredths) + " then fewer at the next float");
    }
  };
  const float top = 2147483.5f;
  // Around every two-decimal value up to 1000, where truncation changes its result.
  for (std::int64_t typed = 1; typed <= 100000; ++typed) {
    float length = std::strtof(typedText(typed).c_str(), nullptr);
    checkStep(std::nextafter(length, 0.0f));
    checkStep(length);
  }
  // Runs of neighbouring floats where a float is finer than, about as fine as, and coarser
  // than a hundredth, and at the top of the range.
  for (float start : {0.005f, 16.0f, 65530.0f, 131060.0f, 300000.0f, 2147000.0f}) {
    float length = start;
    for (int step = 0; step < 20000 && length < top; ++step) {
      checkStep(length);
      length = std::nextafter(length, INFINITY);
    }
  }
  std::mt19937_64 random(1222);
  std::uniform_real_distribution<float> anyLength(0.0f, top);
  for (int sample = 0; sample < 100000; ++sample) {
    checkStep(anyLength(random));
  }
  EXPECT_EQ(faults.count, 0) << faults.text();
}

TEST(JobPreparationTest, PiecesPerBarIsTheStandardLengthDividedDown) {
  CutJob job = typedJob(6.0f, {{2.5f, 1}, {2.0f, 1}, {6.0f, 1}});
  prepareJob(job);
  EXPECT_EQ(job.standardHundredths, 600);
  EXPECT_EQ(job.piece(1).lengthHundredths, 600);
  EXPECT_EQ(job.piece(1).perBar, 1);
  EXPECT_EQ(job.piece(2).perBar, 2);
  EXPECT_EQ(job.piece(3).perBar, 3);
}

TEST(JobPreparationTest, ShortPiecesSortBehindTheEmptySlots) {
  CutJob job = typedJob(6.0f, {{5.0f, 2}, {0.5f, 3}});
  prepareJob(job);
  EXPECT_EQ(job.piece(1).length, 5.0f);
  EXPECT_EQ(job.piece(1).display, DisplayMode::Whole);
  for (int slot = 2; slot <= 6; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(job.piece(slot).display, DisplayMode::Empty);
    EXPECT_EQ(job.piece(slot).length, 1.0f);
    EXPECT_EQ(job.piece(slot).count, 0);
    EXPECT_EQ(job.piece(slot).lengthHundredths, 0);
    EXPECT_EQ(job.piece(slot).perBar, 0);
  }
  EXPECT_EQ(job.piece(7).length, 0.5f);
  EXPECT_EQ(job.piece(7).count, 3);
  EXPECT_EQ(job.piece(7).display, DisplayMode::TwoDecimals);
  EXPECT_EQ(job.piece(7).perBar, 12);
  EXPECT_EQ(job.typesWhole, 1);
  EXPECT_EQ(job.typesWithDecimals, 1);
}

TEST(JobPreparationTest, SevenPieceTypesSortLongestFirstFromAnyTypedOrder) {
  // Length k is typed with the number k, so the number in a slot tells which length is there.
  struct Case {
    const char* name;
    std::vector<int> typed;  // the lengths in the order typed
  };
  std::vector<Case> cases = {
      {"longest typed last", {1, 2, 3, 4, 5, 6, 7}},
      {"longest typed first", {7, 6, 5, 4, 3, 2, 1}},
      {"shortest typed first and longest in the middle", {1, 3, 5, 7, 6, 4, 2}},
      {"the two longest typed last", {3, 4, 5, 1, 2, 6, 7}},
  };
  std::vector<int> order = {1, 2, 3, 4, 5, 6, 7};
  do {
    cases.push_back({"one of every order", order});
  } while (std::next_permutation(order.begin(), order.end()));
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.typed) + " (" + c.name + ")");
    CutJob job = typedJob(10.0f, {});
    for (int slot = 1; slot <= MaxPieceTypes; ++slot) {
      const int length = c.typed[static_cast<std::size_t>(slot - 1)];
      job.entry(slot) = PieceEntry{static_cast<float>(length), length};
    }
    prepareJob(job);
    std::string sorted;
    for (int slot = 1; slot <= MaxPieceTypes; ++slot) {
      sorted += std::to_string(job.piece(slot).count);
    }
    ASSERT_EQ(sorted, "7654321");
  }
}

TEST(JobPreparationTest, EqualLengthsKeepTheirTypedOrder) {
  CutJob job = typedJob(10.0f, {{3.0f, 1}, {4.0f, 2}, {3.0f, 3}, {4.0f, 4}});
  prepareJob(job);
  const std::int32_t counts[] = {2, 4, 1, 3, 0, 0, 0};
  for (int slot = 1; slot <= MaxPieceTypes; ++slot) {
    EXPECT_EQ(job.piece(slot).count, counts[slot - 1]) << "slot " << slot;
  }
}

TEST(JobPreparationTest, SortComparesTheLengthsAsTyped) {
  const Decimal longer = readAsTyped("2.359");
  const Decimal shorter = readAsTyped("2.351");
  // One digit more than a float or a double can tell apart.
  const Decimal finest = readAsTyped("2.35000000000000000000000000001");
  const Decimal plain = readAsTyped("2.35");
  for (bool longerFirst : {true, false}) {
    SCOPED_TRACE(longerFirst);
    CutJob job = longerFirst
                     ? typedJob(10.0f, {{longer, 1}, {shorter, 2}, {plain, 4}, {finest, 3}})
                     : typedJob(10.0f, {{plain, 4}, {shorter, 2}, {finest, 3}, {longer, 1}});
    prepareJob(job);
    for (int slot = 1; slot <= 4; ++slot) {
      EXPECT_EQ(job.piece(slot).count, slot) << "slot " << slot;
      EXPECT_EQ(job.piece(slot).lengthHundredths, 235) << "slot " << slot;
    }
  }
}

TEST(JobPreparationTest, AJobWithoutPieceTypesConvertsOnlyTheStandardLength) {
  CutJob job = typedJob(250.5f, {});
  prepareJob(job);
  EXPECT_EQ(job.standardHundredths, 25050);
  EXPECT_EQ(job.standardLength, 250.5f);
  EXPECT_EQ(job.standardDisplay, DisplayMode::TwoDecimals);
  EXPECT_EQ(job.typesWhole, 0);
  EXPECT_EQ(job.typesWithDecimals, 0);
  for (const PieceType& piece : job.pieces) {
    EXPECT_EQ(piece.display, DisplayMode::Empty);
    EXPECT_EQ(piece.count, 0);
  }
}

TEST(JobPreparationTest, PiecesPerBarBeyondSixteenBitsIsCountedInFull) {
  CutJob job = typedJob(400.0f, {{0.01f, 5}});
  prepareJob(job);
  EXPECT_EQ(job.piece(7).lengthHundredths, 1);
  EXPECT_EQ(job.piece(7).perBar, 40000);
}

}  // namespace
}  // namespace pq35::testing

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "job/job_preparation.h"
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

// The float that the dialog reads for a typed text.
float readAsTyped(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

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

// The largest accepted length in hundredths.
const std::int64_t LargestHundredths = 214748350;

TEST(JobPreparationTest, ConvertsTheListedExamplesToHundredthsRoundedLengthAndDisplay) {
  struct Case {
    float typed;
    std::int32_t hundredths;
    float rounded;
    DisplayMode display;
  };
  const Case cases[] = {
      {2.35f, 235, 2.35f, DisplayMode::TwoDecimals},
      {2.355f, 235, 2.35f, DisplayMode::TwoDecimals},
      {2.999f, 299, 2.99f, DisplayMode::TwoDecimals},
      {3.004f, 300, 3.0f, DisplayMode::Whole},
      {1.005f, 100, 1.0f, DisplayMode::Whole},
      {12.5f, 1250, 12.5f, DisplayMode::TwoDecimals},
      {7.0f, 700, 7.0f, DisplayMode::Whole},
      {0.015f, 1, 0.01f, DisplayMode::TwoDecimals},
      {1000.004f, 100000, 1000.0f, DisplayMode::Whole},
      {250.5f, 25050, 250.5f, DisplayMode::TwoDecimals},
      // Read as the float just below the typed decimal; a product with 1000 truncated to
      // thousandths lost a hundredth on each of these.
      {16.05f, 1605, 16.05f, DisplayMode::TwoDecimals},
      {8.03f, 803, 8.03f, DisplayMode::TwoDecimals},
      {129.15f, 12915, 129.15f, DisplayMode::TwoDecimals},
      {43.05f, 4305, 43.05f, DisplayMode::TwoDecimals},
      {LargestLength, 214748350, 2147483.5f, DisplayMode::TwoDecimals},
      {0.01f, 1, 0.01f, DisplayMode::TwoDecimals},
      {0.0099999f, 0, 0.0f, DisplayMode::Whole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Hundredths converted = toHundredths(c.typed);
    EXPECT_EQ(converted.hundredths, c.hundredths);
    EXPECT_EQ(converted.rounded, c.rounded);
    EXPECT_EQ(converted.display, c.display);
  }
}

TEST(JobPreparationTest, EveryTwoDecimalValueUpToAThousandGetsItsOwnHundredths) {
  Faults faults;
  for (std::int64_t typed = 1; typed <= 100000; ++typed) {
    const std::string text = typedText(typed);
    Hundredths converted = toHundredths(readAsTyped(text));
    DisplayMode display = typed % 100 == 0 ? DisplayMode::Whole : DisplayMode::TwoDecimals;
    if (converted.hundredths != typed || converted.display != display ||
        converted.rounded != readAsTyped(text)) {
      faults.add(text + " gives " + std::to_string(converted.hundredths));
    }
  }
  EXPECT_EQ(faults.count, 0) << faults.text();
}

// Above 131072 a float is coarser than a hundredth, so several typed values can read as one
// float. The hundredths are then always a value that reads as that very float, and they are
// the typed ones whenever no neighbouring two-decimal value reads as the same float.
TEST(JobPreparationTest, SampledTypedLengthsUpToTheLargestGetHundredthsThatReadBackAsTyped) {
  // Spread evenly over the orders of magnitude, so that short and long lengths both count.
  std::mt19937_64 random(20261222);
  std::uniform_real_distribution<double> magnitude(0.0, std::log10(LargestHundredths));
  const int samples = 200000;
  Faults faults;
  int ownHundredths = 0;
  for (int sample = 0; sample < samples; ++sample) {
    const auto typed =
        std::min(LargestHundredths, static_cast<std::int64_t>(std::pow(10.0, magnitude(random))));
    const float length = readAsTyped(typedText(typed));
    const std::int32_t hundredths = toHundredths(length).hundredths;
    const bool alone =
        readAsTyped(typedText(typed - 1)) != length && readAsTyped(typedText(typed + 1)) != length;
    ownHundredths += alone ? 1 : 0;
    if (readAsTyped(typedText(hundredths)) != length || (alone && hundredths != typed)) {
      faults.add(typedText(typed) + " gives " + typedText(hundredths));
    }
  }
  EXPECT_EQ(faults.count, 0) << faults.text();
  EXPECT_GT(ownHundredths, samples * 3 / 4);  // the strict rule was put to the test on most
}

TEST(JobPreparationTest, ALargerLengthNeverGetsFewerHundredths) {
  Faults faults;
  auto checkStep = [&](float length) {
    float next = std::nextafter(length, INFINITY);
    if (toHundredths(next).hundredths < toHundredths(length).hundredths) {
      faults.add(typedText(toHundredths(length).hundredths) + " then fewer at the next float");
    }
  };
  // Around every two-decimal value up to 1000, where truncation changes its result.
  for (std::int64_t typed = 1; typed <= 100000; ++typed) {
    float length = readAsTyped(typedText(typed));
    checkStep(std::nextafter(length, 0.0f));
    checkStep(length);
  }
  // Runs of neighbouring floats where a float is finer than, about as fine as, and coarser
  // than a hundredth, and at the top of the range.
  for (float start : {0.005f, 16.0f, 65530.0f, 131060.0f, 300000.0f, 2147000.0f}) {
    float length = start;
    for (int step = 0; step < 20000 && length < LargestLength; ++step) {
      checkStep(length);
      length = std::nextafter(length, INFINITY);
    }
  }
  std::mt19937_64 random(1222);
  std::uniform_real_distribution<float> anyLength(0.0f, LargestLength);
  for (int sample = 0; sample < 100000; ++sample) {
    checkStep(anyLength(random));
  }
  EXPECT_EQ(faults.count, 0) << faults.text();
}

TEST(JobPreparationTest, LengthsOutsideTheRangeAreHeldAtItsEnds) {
  EXPECT_EQ(toHundredths(0.0f).hundredths, 0);
  EXPECT_EQ(toHundredths(-3.0f).hundredths, 0);
  EXPECT_EQ(toHundredths(NAN).hundredths, 0);
  EXPECT_EQ(toHundredths(std::nextafter(LargestLength, INFINITY)).hundredths, LargestHundredths);
  EXPECT_EQ(toHundredths(INFINITY).hundredths, LargestHundredths);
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

TEST(JobPreparationTest, EqualLengthsKeepTheirTypedOrder) {
  CutJob job = typedJob(10.0f, {{3.0f, 1}, {4.0f, 2}, {3.0f, 3}, {4.0f, 4}});
  prepareJob(job);
  const std::int32_t counts[] = {2, 4, 1, 3, 0, 0, 0};
  for (int slot = 1; slot <= MaxPieceTypes; ++slot) {
    EXPECT_EQ(job.piece(slot).count, counts[slot - 1]) << "slot " << slot;
  }
}

TEST(JobPreparationTest, SortComparesTheLengthsAsTyped) {
  for (bool longerFirst : {true, false}) {
    SCOPED_TRACE(longerFirst);
    CutJob job = longerFirst ? typedJob(10.0f, {{2.359f, 1}, {2.351f, 2}})
                             : typedJob(10.0f, {{2.351f, 2}, {2.359f, 1}});
    prepareJob(job);
    EXPECT_EQ(job.piece(1).count, 1);
    EXPECT_EQ(job.piece(2).count, 2);
    EXPECT_EQ(job.piece(1).lengthHundredths, 235);
    EXPECT_EQ(job.piece(2).lengthHundredths, 235);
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

#include <gtest/gtest.h>

#include "job/cut_job.h"
#include "support/prepared_job.h"

namespace pq35::testing {
namespace {

TEST(JobPreparationTest, ConvertsLengthsThroughSinglePrecisionThousandths) {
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Hundredths converted = toHundredths(c.typed);
    EXPECT_EQ(converted.hundredths, c.hundredths);
    EXPECT_EQ(converted.rounded, c.rounded);
    EXPECT_EQ(converted.display, c.display);
  }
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

/*
 * Checks whole plans: buildPlan turns a job into lines of one pattern and its repeat, hands each
 * line to a receiver and returns the totals. A table of jobs with hand-worked lines and totals is
 * run through both buildPlan and the literal plan, which must agree with it. Both work on the job
 * they are given and use up its counts, so each run needs its own copy. The remaining tests cover
 * 64-bit waste, what the receiver sees, and a piece that fits no bar.
 */
#include <gtest/gtest.h>

#include <vector>

#include "planner/plan.h"
#include "support/literal_countdown.h"
#include "support/prepared_job.h"

namespace pq35 {
namespace {

using testing::preparedJob;

using Counts = std::array<std::int32_t, MaxPieceTypes>;

// `barWaste` is what one bar leaves, not the whole line; lineWaste() multiplies it by the repeat.
PlanLine lineOf(std::int32_t repeat, Counts pattern, std::int32_t barWaste) {
  return PlanLine{repeat, CutPattern{pattern}, barWaste};
}

struct PlanCase {
  const char* name;
  CutJob job;
  std::vector<PlanLine> lines;
  PlanTotals totals;
};

// Totals are bars, length of bars used, waste, and waste in percent of that length. Threes and
// twos take 3 bars, 3000 hundredths, and waste 800, so 80/3 percent. The repeat is the smallest
// quotient of count by pattern: 4.00 x10 and 2.00 x1 give {2, 1} once, as the single two runs out,
// then {2, 0} four times for the eight fours left.
std::vector<PlanCase> planCases() {
  // A bar of 214748350 holds two pieces of 100000000 and leaves 14748350. That happens 49999
  // times, and the last odd piece leaves 114748350. The LL keeps the product in 64 bits.
  constexpr std::int64_t wideWaste = 49999LL * 14748350 + 114748350;
  return {
      {"threes and twos",
       preparedJob(10.0f, {{3.0f, 4}, {2.0f, 5}}),
       {lineOf(2, {2, 2}, 0), lineOf(1, {0, 1}, 800)},
       {3, 3000, 800, static_cast<float>(80.0 / 3.0)}},
      {"fours and threes",
       preparedJob(10.0f, {{4.0f, 3}, {3.0f, 5}}),
       {lineOf(2, {1, 2}, 0), lineOf(1, {1, 1}, 300)},
       {3, 3000, 300, 10.0f}},
      {"repeat is limited by the slot that runs out",
       preparedJob(10.0f, {{4.0f, 10}, {2.0f, 1}}),
       {lineOf(1, {2, 1}, 0), lineOf(4, {2, 0}, 200)},
       {5, 5000, 800, 16.0f}},
      {"most pieces of one type",
       preparedJob(10.0f, {{3.0f, 99999}}),
       {lineOf(33333, {3}, 100)},
       {33333, 33333000, 3333300, 10.0f}},
      {"piece as long as the bar",
       preparedJob(6.0f, {{6.0f, 7}}),
       {lineOf(7, {1}, 0)},
       {7, 4200, 0, 0.0f}},
      {"tie goes to the longest type",
       preparedJob(10.0f, {{5.0f, 2}, {2.5f, 4}}),
       {lineOf(1, {2, 0}, 0), lineOf(1, {0, 4}, 0)},
       {2, 2000, 0, 0.0f}},
      {"equal lengths",
       preparedJob(10.0f, {{3.34f, 3}, {3.33f, 3}, {3.33f, 3}}),
       {lineOf(1, {1, 2, 0}, 0), lineOf(1, {1, 1, 1}, 0), lineOf(1, {1, 0, 2}, 0)},
       {3, 3000, 0, 0.0f}},
      {"no piece type at all", preparedJob(10.0f, {}), {}, {0, 0, 0, 0.0f}},
      {"more than 32767 pieces in one bar",
       preparedJob(400.0f, {{0.01f, 99999}}),
       {lineOf(2, {0, 0, 0, 0, 0, 0, 40000}, 0), lineOf(1, {0, 0, 0, 0, 0, 0, 19999}, 20001)},
       {3, 120000, 20001, static_cast<float>(20001 * 100.0 / 120000)}},
      {"total length beyond 32 bits",
       preparedJob(6000.0f, {{6000.0f, 99999}}),
       {lineOf(99999, {1}, 0)},
       {99999, 99999LL * 600000, 0, 0.0f}},
      {"line waste beyond 32 bits",
       preparedJob(2147483.5f, {{1000000.0f, 99999}}),
       {lineOf(49999, {2}, 14748350), lineOf(1, {1}, 114748350)},
       {50000, 50000LL * 214748350, wideWaste,
        static_cast<float>(static_cast<double>(wideWaste) * 100.0 / (50000.0 * 214748350))}},
  };
}

TEST(PlanBuildingTest, PlansEveryPieceLineByLineWithItsTotals) {
  for (const PlanCase& c : planCases()) {
    SCOPED_TRACE(c.name);
    CutJob job = c.job;
    std::vector<PlanLine> lines;
    PlanTotals totals =
        buildPlan(job, [&lines](const CutJob&, const PlanLine& line) { lines.push_back(line); });
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(totals, c.totals);
    // A finished plan has cut everything, so each count must have come down to exactly zero.
    for (const PieceType& piece : job.pieces) {
      EXPECT_EQ(piece.count, 0);
    }
    CutJob literalJob = c.job;
    testing::LiteralPlan literal = testing::literalPlan(literalJob);
    EXPECT_EQ(literal.lines, c.lines);
    EXPECT_EQ(literal.totals, c.totals);
  }
}

TEST(PlanBuildingTest, LineWasteIsTheBarWasteTimesTheRepeatInSixtyFourBits) {
  // The product is 737402851648, far beyond 32 bits, though both factors fit in them.
  EXPECT_EQ(lineOf(49999, {2}, 14748352).lineWaste(), 49999LL * 14748352);
  EXPECT_EQ(lineOf(4, {2, 0}, 200).lineWaste(), 800);
}

TEST(PlanBuildingTest, ReceiverSeesEachLineWithTheCountsAlreadyLowered) {
  CutJob job = preparedJob(10.0f, {{3.0f, 4}, {2.0f, 5}});
  std::vector<Counts> seen;
  buildPlan(job, [&seen](const CutJob& current, const PlanLine&) {
    seen.push_back({current.piece(1).count, current.piece(2).count});
  });
  // The first line cuts {2, 2} twice, taking 4 and 5 down to 0 and 1, and the second cuts the last
  // two. A receiver called before the lowering would have seen {4, 5} first.
  EXPECT_EQ(seen, (std::vector<Counts>{{0, 1}, {0, 0}}));
}

TEST(PlanBuildingTest, PieceThatFitsNoBarEndsThePlanInsteadOfLoopingForEver) {
  // Entry refuses such a job; the planner still must not hang on it.
  CutJob job = preparedJob(10.0f, {{3.0f, 2}});
  // Set after preparation, so that the piece is twice as long as the bar of 1000; `perBar` is
  // lowered with it to keep the two fields in agreement.
  job.piece(1).lengthHundredths = 2000;
  job.piece(1).perBar = 0;
  std::vector<PlanLine> lines;
  PlanTotals totals =
      buildPlan(job, [&lines](const CutJob&, const PlanLine& line) { lines.push_back(line); });
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(totals, PlanTotals{});
  // The uncut pieces stay in the job, so counts left above zero tell a caller that the plan ended
  // early.
  EXPECT_EQ(job.piece(1).count, 2);
}

}  // namespace
}  // namespace pq35

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "planner/plan.h"
#include "planner/search_problem.h"
#include "support/literal_countdown.h"
#include "support/prepared_job.h"

namespace pq35 {
namespace {

using testing::literalCountdown;
using testing::preparedJob;

struct NamedMethod {
  const char* name;
  SearchMethod method;
};

constexpr NamedMethod Methods[] = {
    {"chosen", SearchMethod::Chosen},
    {"countdown", SearchMethod::Countdown},
    {"reachable sums", SearchMethod::ReachableSums},
    {"residue classes", SearchMethod::ResidueClasses},
};

// How many plan lines each method was checked on, so that a test can tell that every method
// met enough of them.
using LinesChecked = std::array<int, std::size(Methods)>;

// Checks every method of the fast search against the literal countdown on every line of the
// job's plan (residue classes where a kind's upper bound never binds), then the whole plan and
// its totals against the literal plan.
void expectSameAsLiteral(const CutJob& job, SearchWorkspace& workspace, LinesChecked& checked) {
  CutJob state = job;
  while (testing::literalPiecesLeft(state)) {
    SearchResult literal = literalCountdown(state);
    bool residuesApply = residueModulusKind(makeSearchProblem(state)) >= 0;
    for (std::size_t m = 0; m < std::size(Methods); ++m) {
      if (Methods[m].method == SearchMethod::ResidueClasses && !residuesApply) {
        continue;
      }
      ASSERT_EQ(findBestPatternBy(state, Methods[m].method, workspace), literal) << Methods[m].name;
      ++checked[m];
    }
    testing::literalLine(state);
  }
  CutJob fastJob = job;
  std::vector<PlanLine> lines;
  PlanTotals totals =
      buildPlan(fastJob, [&lines](const CutJob&, const PlanLine& line) { lines.push_back(line); });
  CutJob literalJob = job;
  testing::LiteralPlan literal = testing::literalPlan(literalJob);
  EXPECT_EQ(lines, literal.lines);
  EXPECT_EQ(totals, literal.totals);
}

void expectEveryMethodChecked(const LinesChecked& checked, int atLeast) {
  for (std::size_t m = 0; m < std::size(Methods); ++m) {
    EXPECT_GE(checked[m], atLeast) << Methods[m].name;
  }
}

std::string describe(const CutJob& job) {
  std::string text = "standard " + std::to_string(job.standardHundredths);
  for (const PieceType& piece : job.pieces) {
    text += " | " + std::to_string(piece.lengthHundredths) + " x " + std::to_string(piece.count);
  }
  return text;
}

TEST(PlannerDifferentialTest, FastSearchAgreesWithTheLiteralCountdownOnRandomJobs) {
  std::mt19937_64 random(20261222);
  SearchWorkspace workspace;
  LinesChecked checked{};
  for (int round = 0; round < 15000; ++round) {
    CutJob job = testing::randomSmallJob(random, 20000);
    SCOPED_TRACE(describe(job));
    expectSameAsLiteral(job, workspace, checked);
    if (::testing::Test::HasFatalFailure()) {
      return;
    }
  }
  expectEveryMethodChecked(checked, 1000);
}

TEST(PlannerDifferentialTest, FastSearchAgreesWithTheLiteralCountdownOnLongerBars) {
  // Bars of up to 400 units: sum sets of many words, dense stretches among them.
  std::mt19937_64 random(35);
  SearchWorkspace workspace;
  LinesChecked checked{};
  for (int round = 0; round < 4000; ++round) {
    CutJob job = testing::randomSmallJob(random, 20000, 400);
    SCOPED_TRACE(describe(job));
    expectSameAsLiteral(job, workspace, checked);
    if (::testing::Test::HasFatalFailure()) {
      return;
    }
  }
  expectEveryMethodChecked(checked, 1000);
}

TEST(PlannerDifferentialTest, FastSearchAgreesWithTheLiteralCountdownOnTheWorkedExamples) {
  const CutJob jobs[] = {
      preparedJob(10.0f, {{3.0f, 4}, {2.0f, 5}}),
      preparedJob(10.0f, {{4.0f, 3}, {3.0f, 5}}),
      preparedJob(10.0f, {{5.0f, 2}, {2.5f, 4}}),
      preparedJob(10.0f, {{6.0f, 1}, {5.0f, 2}}),
      preparedJob(6.0f, {{6.0f, 7}}),
      preparedJob(10.0f, {{3.0f, 2}, {0.5f, 3}}),
      preparedJob(10.0f, {{3.34f, 3}, {3.33f, 3}, {3.33f, 3}}),
      preparedJob(10.0f, {{4.0f, 10}, {2.0f, 1}}),
      preparedJob(10.0f, {{3.0f, 99999}}),
      preparedJob(6.0f, {{5.0f, 3}, {0.5f, 11}}),
      preparedJob(400.0f, {{0.01f, 99999}}),
      preparedJob(6000.0f, {{6000.0f, 99999}}),
      preparedJob(2147483.52f, {{1000000.0f, 99999}, {0.01f, 7}}),
      preparedJob(2147483.52f, {{2147483.52f, 3}, {1073741.76f, 5}, {0.05f, 3}}),
      preparedJob(4.0f, {{1.05f, 30},
                         {1.12f, 30},
                         {1.19f, 30},
                         {1.26f, 30},
                         {1.33f, 30},
                         {1.40f, 30},
                         {1.47f, 30}}),
      // Seven close lengths with many pieces: the countdown gives up on some lines here and
      // the reachable sums take over.
      testing::hardFamilyJob(20.0f),
  };
  SearchWorkspace workspace;
  LinesChecked checked{};
  for (const CutJob& job : jobs) {
    SCOPED_TRACE(describe(job));
    expectSameAsLiteral(job, workspace, checked);
  }
  expectEveryMethodChecked(checked, 10);
}

}  // namespace
}  // namespace pq35

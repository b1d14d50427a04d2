/*
 * Checks the search for the best pattern on one bar against hand-worked answers, and checks the
 * pieces it is built from. One table of jobs is run through six ways of searching, each wrapped to
 * the same signature, and all must give the same pattern and waste. Further tests look at the slot
 * bounds, the merging of equal lengths into kinds, reuse of a workspace and the node budget of the
 * countdown. Expected wastes are whole hundredths, while lengths are typed in units.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "job/job_preparation.h"
#include "planner/plan.h"
#include "planner/search_problem.h"
#include "support/literal_countdown.h"
#include "support/prepared_job.h"

namespace pq35 {
namespace {

using testing::literalCountdown;
using testing::preparedJob;

using Counts = std::array<std::int32_t, MaxPieceTypes>;

struct NamedMethod {
  const char* name;
  std::function<SearchResult(const CutJob&)> search;
};

// Each call gets a new workspace, so no case in the table can lean on buffers filled by an earlier
// one. Reuse is tested separately, further down.
SearchResult searchBy(const CutJob& job, SearchMethod method) {
  SearchWorkspace workspace;
  return findBestPatternBy(job, method, workspace);
}

std::vector<NamedMethod> searchMethods() {
  return {
      {"fast", [](const CutJob& job) { return findBestPattern(job); }},
      {"literal", [](const CutJob& job) { return literalCountdown(job); }},
      {"countdown only", [](const CutJob& job) { return searchBy(job, SearchMethod::Countdown); }},
      {"closed countdown",
       [](const CutJob& job) { return searchBy(job, SearchMethod::ClosedCountdown); }},
      {"reachable sums only",
       [](const CutJob& job) { return searchBy(job, SearchMethod::ReachableSums); }},
      {"residue classes where they apply",
       [](const CutJob& job) { return searchBy(job, SearchMethod::ResidueClasses); }},
  };
}

// A pattern may list fewer counts than there are slots; the rest are zero and are compared too.
struct SearchCase {
  const char* name;
  CutJob job;
  Counts pattern;
  std::int32_t barWaste;
};

// Overwrites the count of every slot, so a type left out of `counts` becomes used up: {0, 1} on
// threes and twos leaves a single 2.00 piece. Lengths and order stay as prepared, which gives the
// state of a job partway through its plan. Slots count from 1 and the array from 0.
CutJob withCounts(CutJob job, Counts counts) {
  for (int slot = 1; slot <= MaxPieceTypes; ++slot) {
    job.piece(slot).count = counts[slot - 1];
  }
  return job;
}

TEST(PatternSearchTest, FindsTheLeastWasteWithTheMostPiecesOfTheLongestTypes) {
  CutJob threesAndTwos = preparedJob(10.0f, {{3.0f, 4}, {2.0f, 5}});
  const SearchCase cases[] = {
      {"first exact fit in countdown order", threesAndTwos, {2, 2}, 0},
      {"the one piece left", withCounts(threesAndTwos, {0, 1}), {0, 1}, 800},
      {"fours and threes", preparedJob(10.0f, {{4.0f, 3}, {3.0f, 5}}), {1, 2}, 0},
      {"tie goes to the longest type", preparedJob(10.0f, {{5.0f, 2}, {2.5f, 4}}), {2, 0}, 0},
      {"tie, next line", withCounts(preparedJob(10.0f, {{5.0f, 2}, {2.5f, 4}}), {0, 4}), {0, 4}, 0},
      {"longest remaining type is always cut",
       preparedJob(10.0f, {{6.0f, 1}, {5.0f, 2}}),
       {1, 0},
       400},
      {"piece as long as the bar", preparedJob(6.0f, {{6.0f, 7}}), {1}, 0},
      {"short type behind the empty slots",
       preparedJob(10.0f, {{3.0f, 2}, {0.5f, 3}}),
       {2, 0, 0, 0, 0, 0, 3},
       250},
      {"equal lengths keep the earlier slot fuller",
       preparedJob(10.0f, {{3.34f, 3}, {3.33f, 3}, {3.33f, 3}}),
       {1, 2, 0},
       0},
      {"wide count: 40000 pieces of 0.01 in a bar of 400",
       preparedJob(400.0f, {{0.01f, 99999}}),
       {0, 0, 0, 0, 0, 0, 40000},
       0},
      {"top of the range",
       preparedJob(largestLength(), {{50000.0f, 99999}, {0.01f, 99999}}),
       {42, 0, 0, 0, 0, 0, 99999},
       LargestHundredths - 42 * 5000000 - 99999},
  };
  for (const NamedMethod& method : searchMethods()) {
    for (const SearchCase& c : cases) {
      SCOPED_TRACE(std::string(method.name) + ": " + c.name);
      SearchResult result = method.search(c.job);
      EXPECT_EQ(result.pattern.counts, c.pattern);
      EXPECT_EQ(result.barWaste, c.barWaste);
    }
  }
}

// The threes run from 3 down to 1 and the twos from 5 down to 0. Three threes take six candidates,
// 5 to 0 twos, with no exact fit; two threes then try 5, 4, 3 and 2 twos, and 600 + 400 fills the
// bar at the tenth.
TEST(PatternSearchTest, LiteralCountdownStopsAtTheFirstExactFitAfterTenCandidates) {
  std::int64_t candidates = 0;
  literalCountdown(preparedJob(10.0f, {{3.0f, 4}, {2.0f, 5}}), &candidates);
  EXPECT_EQ(candidates, 10);
}

TEST(PatternSearchTest, SearchLeavesTheJobUnchanged) {
  CutJob job = preparedJob(10.0f, {{3.0f, 4}, {2.0f, 5}});
  CutJob before = job;
  findBestPattern(job);
  for (int slot = 1; slot <= MaxPieceTypes; ++slot) {
    EXPECT_EQ(job.piece(slot).count, before.piece(slot).count);
  }
}

// Each pair is the upper bound, then the lower. On a bar of 6.00, twelve pieces of 0.50 would fit
// but only four exist, so the upper is 4. The lower is 1 just for the first slot that still has
// pieces, wherever it stands, and 0 elsewhere.
TEST(PatternSearchTest, BoundsMakeTheFirstSlotWithPiecesLeftCompulsory) {
  struct Case {
    const char* name;
    CutJob job;
    std::array<SlotBounds, MaxPieceTypes> bounds;
  };
  CutJob threesAndTwos = preparedJob(10.0f, {{3.0f, 4}, {2.0f, 5}});
  const Case cases[] = {
      {"upper is the smaller of per bar and count", threesAndTwos, {{{3, 1}, {5, 0}}}},
      {"longest type used up", withCounts(threesAndTwos, {0, 1}), {{{0, 0}, {1, 1}}}},
      {"count below per bar",
       preparedJob(6.0f, {{5.0f, 1}, {0.5f, 4}}),
       {{{1, 1}, {}, {}, {}, {}, {}, {4, 0}}}},
      {"only a short type left",
       withCounts(preparedJob(6.0f, {{5.0f, 1}, {0.5f, 4}}), {0, 0, 0, 0, 0, 0, 4}),
       {{{}, {}, {}, {}, {}, {}, {4, 1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(computeBounds(c.job), c.bounds);
  }
}

// The jobs go from a very long bar to a short one and up again, so sums or table entries left by a
// larger search would show in the next result. The workspace is also handed from one method to
// another between searches.
TEST(PatternSearchTest, WorkspaceReusedAcrossSearchesGivesTheSameResults) {
  SearchWorkspace workspace;
  const CutJob jobs[] = {
      preparedJob(200000.0f, {{1000.01f, 99999}, {999.99f, 99999}, {0.03f, 5}}),
      preparedJob(10.0f, {{3.0f, 4}, {2.0f, 5}}),
      preparedJob(80.0f, {{1.47f, 99999}, {1.40f, 99999}, {1.05f, 99999}}),
      preparedJob(20000.0f, {{7.0f, 99999}, {5.0f, 3}}),
  };
  for (SearchMethod method : {SearchMethod::ReachableSums, SearchMethod::ResidueClasses}) {
    for (const CutJob& job : jobs) {
      SearchResult fresh = findBestPattern(job);
      EXPECT_EQ(findBestPattern(job, workspace), fresh);
      EXPECT_EQ(findBestPatternBy(job, method, workspace), fresh);
    }
  }
}

TEST(PatternSearchTest, EqualLengthsAreSearchedAsOneKindAndFillTheEarlierSlotFirst) {
  CutJob job = preparedJob(10.0f, {{2.0f, 1}, {3.0f, 2}, {2.0f, 2}, {2.0f, 9}});
  SearchProblem problem = makeSearchProblem(job);
  ASSERT_EQ(problem.kinds, 2);
  // Each slot is capped by what one bar holds before the slots are added: nine pieces of 2.00
  // count as 5. The sum, 8, may therefore exceed the five that fit in a bar.
  EXPECT_EQ(problem.upper[1], 1 + 2 + 5);
  // Slots, longest first: 3 x2, then the three slots of 2 in the order typed.
  EXPECT_EQ(patternFor(problem, {2, 2}).counts, (Counts{2, 1, 1, 0}));
  EXPECT_EQ(findBestPattern(job).pattern.counts, (Counts{2, 1, 1, 0}));
}

}  // namespace
}  // namespace pq35

namespace pq35 {
namespace {

// The countdown without a practical limit supplies the reference that the two set-based searches
// must match, counts per kind included. A search that runs out of budget reports GivenUp rather
// than the best pattern so far, so callers must check the outcome before reading counts.
TEST(PatternSearchTest, CountdownGivesUpWhenItsNodeBudgetRunsOutAndTheSetsAgree) {
  CutJob job = testing::hardFamilyJob(40.0f);
  SearchProblem problem = makeSearchProblem(job);
  EXPECT_TRUE(std::holds_alternative<GivenUp>(searchByCountdown(problem, 10)));
  BudgetedOutcome outcome = searchByCountdown(problem, INT64_MAX);
  ASSERT_TRUE(std::holds_alternative<Finished>(outcome));
  const Finished& full = std::get<Finished>(outcome);
  SearchWorkspace workspace;
  EXPECT_EQ(searchByReachableSums(problem, workspace), full.counts);
  // Residue classes need a kind to serve as modulus; a negative answer means there is none, and
  // the search below would have nothing to work with.
  ASSERT_GE(residueModulusKind(problem), 0);
  EXPECT_EQ(searchByResidueClasses(problem, INT64_MAX, workspace), BudgetedOutcome(full));
  EXPECT_EQ(findBestPattern(job).pattern, patternFor(problem, full.counts.value()));
}

}  // namespace
}  // namespace pq35

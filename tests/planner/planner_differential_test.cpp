#include <gtest/gtest.h>

#include <algorithm>
#include <random>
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
using testing::lowerCountsBy;
using testing::preparedJob;

struct NamedMethod {
  const char* name;
  SearchMethod method;
};

constexpr NamedMethod Methods[] = {
    {"chosen", SearchMethod::Chosen},
    {"chosen without the lattice", SearchMethod::ChosenWithoutLattice},
    {"countdown", SearchMethod::Countdown},
    {"closed countdown", SearchMethod::ClosedCountdown},
    {"closed countdown by sum", SearchMethod::ClosedCountdownBySum},
    {"meet in the middle", SearchMethod::MeetInTheMiddle},
    {"residue-keyed meet in the middle", SearchMethod::ResidueMeet},
    {"exact fit first", SearchMethod::ExactFitFirst},
    {"lattice", SearchMethod::Lattice},
    {"reachable sums", SearchMethod::ReachableSums},
    {"residue classes", SearchMethod::ResidueClasses},
    {"residue classes, every other table", SearchMethod::ResidueClassesEveryOtherTable},
};

// How many plan lines each method was checked on, so that a test can tell that every method
// met enough of them.
using LinesChecked = std::array<int, std::size(Methods)>;

bool buildsResidueTables(SearchMethod method) {
  return method == SearchMethod::ResidueClasses ||
         method == SearchMethod::ResidueClassesEveryOtherTable;
}

bool buildsTables(SearchMethod method) {
  return method == SearchMethod::ClosedCountdown || method == SearchMethod::ClosedCountdownBySum ||
         method == SearchMethod::MeetInTheMiddle || method == SearchMethod::ResidueMeet ||
         buildsResidueTables(method);
}

// Checks every method of the fast search against the literal countdown on every line of the
// job's plan (residue classes where some kind can serve as modulus; the reachable sums where
// their sets fit the planner's memory; the methods that build tables only when `tablesToo`, as
// they cost most under the sanitizers), then the whole plan and its totals against the literal
// plan.
void expectSameAsLiteral(const CutJob& job, SearchWorkspace& workspace, LinesChecked& checked,
                         bool tablesToo = true) {
  CutJob state = job;
  while (testing::literalPiecesLeft(state)) {
    SearchResult literal = literalCountdown(state);
    SearchProblem problem = makeSearchProblem(state);
    bool residuesApply = residueModulusKind(problem) >= 0;
    bool sumsFit = reachableSumsBytes(problem) <= PlannerMemoryCap;
    for (std::size_t m = 0; m < std::size(Methods); ++m) {
      if ((buildsResidueTables(Methods[m].method) && !residuesApply) ||
          (Methods[m].method == SearchMethod::ReachableSums && !sumsFit) ||
          (buildsTables(Methods[m].method) && !tablesToo)) {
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

std::int32_t pick(std::mt19937_64& random, std::int32_t lowest, std::int32_t highest) {
  return std::uniform_int_distribution<std::int32_t>(lowest, highest)(random);
}

// Lengths that break the reachable sums into many short runs, in hundredths: multiples of a
// divisor that the bar lacks, near multiples of one length, or long lengths with one tiny one.
std::vector<std::int32_t> fragmentingLengths(std::mt19937_64& random, std::int32_t standard) {
  std::vector<std::int32_t> lengths;
  int types = pick(random, 2, MaxPieceTypes);
  int shape = pick(random, 0, 2);
  std::int32_t divisor = pick(random, 2, 9);
  std::int32_t base = pick(random, std::max(1, standard / 12), std::max(1, standard / 2));
  for (int k = 0; k < types; ++k) {
    std::int32_t length = 1;
    if (shape == 0) {
      length = std::max(1, pick(random, 1, standard) / divisor) * divisor;
    } else if (shape == 1) {
      length = base * pick(random, 1, 3) + pick(random, -2, 2);
    } else {
      length = (k == types - 1) ? pick(random, 1, 9) : pick(random, standard / 4, standard);
    }
    lengths.push_back(std::clamp(length, 1, standard));
  }
  return lengths;
}

// The job of a bar and lengths in hundredths, typed as their exact decimals.
CutJob jobOf(std::int32_t standard, const std::vector<std::int32_t>& lengths,
             const std::vector<std::int32_t>& counts) {
  CutJob job = testing::typedJob(Decimal::fromHundredths(standard), {});
  for (std::size_t k = 0; k < lengths.size(); ++k) {
    job.entries[k] = PieceEntry{Decimal::fromHundredths(lengths[k]), counts[k]};
  }
  prepareJob(job);
  return job;
}

// The widest slot loses pieces until the literal countdown has few enough candidates.
void narrowForTheLiteralCountdown(CutJob& job) {
  while (testing::candidateSpace(job) > 20000) {
    std::array<SlotBounds, MaxPieceTypes> bounds = computeBounds(job);
    auto widest = std::max_element(bounds.begin(), bounds.end(), [](auto& a, auto& b) {
      return a.upper - a.lower < b.upper - b.lower;
    });
    PieceType& piece = job.pieces[static_cast<std::size_t>(widest - bounds.begin())];
    piece.count = std::max(1, piece.count / 2);
  }
}

// A fragmenting job on a bar of up to `longest` units, with few enough candidates for the
// literal countdown.
CutJob fragmentingSmallJob(std::mt19937_64& random, std::int32_t longest) {
  std::int32_t standard = pick(random, 100, longest * 100);
  // A bar that is not a multiple of the divisors the lengths may share.
  if (standard % 2 == 0) {
    ++standard;
  }
  std::vector<std::int32_t> lengths = fragmentingLengths(random, standard);
  std::vector<std::int32_t> counts;
  for (std::size_t k = 0; k < lengths.size(); ++k) {
    counts.push_back(pick(random, 0, 2) == 0 ? MaxPieceCount : pick(random, 1, 40));
  }
  CutJob job = jobOf(standard, lengths, counts);
  narrowForTheLiteralCountdown(job);
  return job;
}

// A job on a bar at or just below the largest standard length, where a bar holds millions of
// the shortest lengths: lengths near a fraction of the bar, exact divisors and halves of it, the
// bar itself, tiny ones; few enough candidates for the literal countdown.
CutJob topOfRangeJob(std::mt19937_64& random) {
  std::int32_t standard =
      LargestHundredths - ((pick(random, 0, 2) == 0) ? 0 : pick(random, 1, 999));
  int types = pick(random, 1, MaxPieceTypes);
  std::vector<std::int32_t> lengths;
  std::vector<std::int32_t> counts;
  for (int k = 0; k < types; ++k) {
    std::int32_t length = 1;
    switch (pick(random, 0, 4)) {
    case 0:  // near a fraction of the bar
      length = standard / pick(random, 1, 40) + pick(random, -50, 50);
      break;
    case 1:  // an exact divisor, or just over half
      length = (pick(random, 0, 1) == 0) ? standard / pick(random, 1, 9) : standard / 2 + 1;
      break;
    case 2:  // the bar itself
      length = standard;
      break;
    case 3:  // tiny
      length = pick(random, 1, 999);
      break;
    default:
      length = pick(random, 1, standard);
    }
    lengths.push_back(std::clamp(length, 1, standard));
    counts.push_back(pick(random, 0, 2) == 0 ? MaxPieceCount : pick(random, 1, 60));
  }
  CutJob job = jobOf(standard, lengths, counts);
  narrowForTheLiteralCountdown(job);
  return job;
}

TEST(PlannerDifferentialTest, FastSearchAgreesWithTheLiteralCountdownOnFragmentingJobs) {
  std::mt19937_64 random(14);
  SearchWorkspace workspace;
  LinesChecked checked{};
  for (int round = 0; round < 3000; ++round) {
    CutJob job = fragmentingSmallJob(random, (round % 2 == 0) ? 30 : 300);
    SCOPED_TRACE(describe(job));
    expectSameAsLiteral(job, workspace, checked, round % 4 < 2);
    if (::testing::Test::HasFatalFailure()) {
      return;
    }
  }
  expectEveryMethodChecked(checked, 1000);
}

TEST(PlannerDifferentialTest, FastSearchAgreesWithTheLiteralCountdownAtTheTopOfTheRange) {
  std::mt19937_64 random(LargestHundredths);
  SearchWorkspace workspace;
  LinesChecked checked{};
  for (int round = 0; round < 600; ++round) {
    CutJob job = topOfRangeJob(random);
    SCOPED_TRACE(describe(job));
    expectSameAsLiteral(job, workspace, checked, round % 2 == 0);
    if (::testing::Test::HasFatalFailure()) {
      return;
    }
  }
  expectEveryMethodChecked(checked, 100);
}

// Large bars, where the literal countdown cannot finish: the residue tables and the closed
// countdown (each given a budget) and the chosen method agree with the reachable sums on every
// line.
TEST(PlannerDifferentialTest, ResidueClassesAgreeWithTheReachableSumsOnLargeBars) {
  std::mt19937_64 random(2000000);
  SearchWorkspace workspace;
  std::array<int, 2> linesByResidues{};  // with the tables kept by size, and every other one
  int linesByClosedCountdown = 0;
  int linesByCheapTables = 0;  // where they take another modulus
  int linesByResidueMeet = 0;
  int linesByLattice = 0;
  std::array<int, 2> exactFits{};  // found, proved none
  for (int round = 0; round < 48; ++round) {
    std::int32_t standard = pick(random, 500000, 5000000) | 1;
    std::vector<std::int32_t> lengths;
    std::vector<std::int32_t> counts;
    if (round >= 40) {
      // Two long lengths, the second never binding, and short ones whose counts all bind: the
      // long one's tables are large, those of the longest short one cheap and of long reach.
      lengths = {pick(random, standard / 20, standard / 8),
                 pick(random, standard / 16, standard / 10)};
      counts = {pick(random, 1, 20), MaxPieceCount};
      for (int k = 2; k < MaxPieceTypes; ++k) {
        std::int32_t length = pick(random, 1, 2000 >> (2 * (k - 2)));
        lengths.push_back(std::max(1, length));
        counts.push_back(pick(random, 1, std::max(1, standard / 2 / lengths.back())));
      }
    } else if (round % 3 == 2) {
      // Every count too small to fill a bar alone, and all lengths but one few-piece one
      // multiples of a divisor that the bar lacks: the tables' reach falls short of the bar,
      // and only their bound on the longer branches keeps the search short.
      std::int32_t divisor = pick(random, 3, 30);
      std::int32_t near = std::max(2, standard / pick(random, 100, 2000) / divisor);
      for (int k = 0; k + 1 < MaxPieceTypes; ++k) {
        lengths.push_back(std::max(1, near - pick(random, 0, near / 8)) * divisor);
        std::int32_t perBar = standard / lengths.back();
        counts.push_back(pick(random, perBar / 4, perBar / 2));
      }
      lengths.push_back((near - near / 16) * divisor + pick(random, 1, divisor - 1));
      counts.push_back(pick(random, 1, 3));
    } else if (round % 3 == 0) {
      lengths = fragmentingLengths(random, standard / pick(random, 20, 400));
    } else {
      // Close lengths, as in the hardest lines.
      std::int32_t near = standard / pick(random, 20, 2000);
      for (int k = 0; k < MaxPieceTypes; ++k) {
        lengths.push_back(std::max(1, near - pick(random, 0, 40)));
      }
    }
    for (std::size_t k = counts.size(); k < lengths.size(); ++k) {
      counts.push_back(pick(random, 0, 1) == 0 ? MaxPieceCount : pick(random, 1, 5000));
    }
    CutJob state = jobOf(standard, lengths, counts);
    SCOPED_TRACE(describe(state));
    while (testing::literalPiecesLeft(state)) {
      SearchResult sums = findBestPatternBy(state, SearchMethod::ReachableSums, workspace);
      ASSERT_EQ(findBestPattern(state, workspace), sums);
      ASSERT_EQ(findBestPatternBy(state, SearchMethod::ChosenWithoutLattice, workspace), sums);
      SearchProblem problem = makeSearchProblem(state);
      // The search bounded by the lattice, where it ends within its budget.
      BudgetedOutcome latticeOutcome = searchByLattice(problem, 1 << 16);
      if (const Finished* lattice = finishedOutcome(latticeOutcome)) {
        ASSERT_EQ(lattice->counts.has_value(), sums.pattern != CutPattern{});
        if (lattice->counts) {
          ASSERT_EQ(patternFor(problem, *lattice->counts), sums.pattern);
        }
        ++linesByLattice;
      }
      for (TableKeeping keeping : {TableKeeping::BySize, TableKeeping::EveryOther}) {
        BudgetedOutcome outcome = searchByResidueClasses(problem, 1 << 20, workspace, keeping);
        if (const Finished* residues = finishedOutcome(outcome)) {
          ASSERT_TRUE(residues->counts.has_value());
          ASSERT_EQ(patternFor(problem, *residues->counts), sums.pattern);
          ++linesByResidues[keeping == TableKeeping::EveryOther];
        }
      }
      // Tables of the modulus with the longest reach among those whose tables are cheap.
      BudgetedOutcome cheapOutcome = searchByResidueClasses(
          problem, 1 << 20, workspace, TableKeeping::BySize, ModulusChoice::CheapTables);
      if (const Finished* cheap = finishedOutcome(cheapOutcome)) {
        ASSERT_TRUE(cheap->counts.has_value());
        ASSERT_EQ(patternFor(problem, *cheap->counts), sums.pattern);
        linesByCheapTables += (residueModulusKind(problem, 0, ModulusChoice::CheapTables) !=
                               residueModulusKind(problem))
                                  ? 1
                                  : 0;
      }
      // The countdown closed by a table, folded by a kind that never binds where one does.
      BudgetedOutcome closedOutcome = searchByClosedCountdown(problem, 1 << 16, workspace);
      if (const Finished* closed = finishedOutcome(closedOutcome)) {
        ASSERT_TRUE(closed->counts.has_value());
        ASSERT_EQ(patternFor(problem, *closed->counts), sums.pattern);
        ++linesByClosedCountdown;
      }
      // The meet in the middle keyed by residues, where its halves fit the memory cap.
      if (std::optional<ResidueMeetPlan> plan =
              planResidueMeet(problem, PlannerMemoryCap / 16, PlannerMemoryCap)) {
        std::optional<SlotCounts> counts = searchByResidueMeet(problem, *plan, workspace);
        ASSERT_TRUE(counts.has_value());
        ASSERT_EQ(patternFor(problem, *counts), sums.pattern);
        ++linesByResidueMeet;
      }
      // The try for an exact fit: its fit, or none where the best leaves more than the bar's
      // remainder by the lengths' divisor.
      ExactFitOutcome fit = searchExactFitFirst(problem, 1 << 16);
      if (const Finished* exact = std::get_if<Finished>(&fit)) {
        ASSERT_TRUE(exact->counts.has_value());
        ASSERT_EQ(patternFor(problem, *exact->counts), sums.pattern);
        ++exactFits[0];
      } else if (std::holds_alternative<NoExactFit>(fit)) {
        ASSERT_GT(sums.barWaste, problem.standardHundredths - problem.target * problem.divisor);
        ++exactFits[1];
      }
      lowerCountsBy(state, sums.pattern);
    }
  }
  EXPECT_GE(linesByResidueMeet, 200);
  EXPECT_GE(linesByLattice, 200);
  EXPECT_GE(exactFits[0], 50);
  EXPECT_GE(exactFits[1], 50);
  EXPECT_GE(linesByResidues[0], 200);
  EXPECT_GE(linesByResidues[1], 200);
  EXPECT_GE(linesByClosedCountdown, 200);
  EXPECT_GE(linesByCheapTables, 25);
}

// The residue tables keep a class's shortest sum as its quotient by the modulus, in one, two or
// four bytes as the bar needs: each width on jobs that the literal countdown can check.
TEST(PlannerDifferentialTest, ResidueTablesOfEveryEntryWidthAgreeWithTheLiteralCountdown) {
  struct WidthCase {
    const char* name;
    std::int64_t leastQuotient;  // of the target by the modulus
    std::int64_t mostQuotient;
    CutJob job;
  };
  const WidthCase cases[] = {
      {"one byte", 1, 254,
       preparedJob(100.0f, {{37.01f, 5}, {23.03f, 99999}, {11.07f, 4}, {7.13f, 99999}})},
      {"two bytes", 255, 65534,
       preparedJob(300.0f, {{0.77f, 99999}, {0.53f, 40}, {0.41f, 99999}, {0.13f, 9}})},
      {"four bytes", 65535, INT64_MAX, preparedJob(2000.0f, {{0.03f, 99999}, {0.02f, 99999}})},
  };
  SearchWorkspace workspace;
  for (const WidthCase& width : cases) {
    SCOPED_TRACE(width.name);
    CutJob state = width.job;
    int lines = 0;
    while (testing::literalPiecesLeft(state)) {
      SearchProblem problem = makeSearchProblem(state);
      int modulusKind = residueModulusKind(problem);
      ASSERT_GE(modulusKind, 0);
      std::int64_t quotient =
          problem.target / problem.length[static_cast<std::size_t>(modulusKind)];
      if (quotient >= width.leastQuotient && quotient <= width.mostQuotient) {
        ASSERT_EQ(findBestPatternBy(state, SearchMethod::ResidueClasses, workspace),
                  literalCountdown(state));
        ++lines;
      }
      testing::literalLine(state);
    }
    EXPECT_GE(lines, 2);
  }
}

TEST(PlannerDifferentialTest, FastSearchAgreesWithTheLiteralCountdownOnRandomJobs) {
  std::mt19937_64 random(20261222);
  SearchWorkspace workspace;
  LinesChecked checked{};
  for (int round = 0; round < 15000; ++round) {
    CutJob job = testing::randomSmallJob(random, 20000);
    SCOPED_TRACE(describe(job));
    expectSameAsLiteral(job, workspace, checked, round % 3 == 0);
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
    expectSameAsLiteral(job, workspace, checked, round % 4 == 0);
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
      preparedJob(
          largestLength(),
          {{largestLength(), 3}, {Decimal::fromHundredths(LargestHundredths / 2), 5}, {0.05f, 3}}),
      preparedJob(largestLength(),
                  {{Decimal::fromHundredths(LargestHundredths / 3 + 1), 4}, {0.01f, 99999}}),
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

// The planner on lines where its budgeted methods give up: a search that runs out of its budget
// must give no pattern at all, one that finishes must give the literal countdown's, and the
// chosen method, which goes on past such searches, must give the literal countdown's too. And
// the residue tables at the quotients where their entries change width.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>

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

// The job on a bar of 1999573.1 whose every count binds; its first line is 2 x (1 2 4 1 12 4 5).
CutJob bindingCountsJob() {
  return preparedJob(1999573.1f, {{153812.31f, 13},
                                  {86956.92f, 22},
                                  {80006.30f, 24},
                                  {71425.56f, 27},
                                  {64501.51f, 31},
                                  {62530.52f, 31},
                                  {51251.16f, 39}});
}

// A bar that holds more of each length than the job has, every count binding.
CutJob moreThanTheJobHasJob() {
  return preparedJob(2146626.5f, {{18213.81f, 30},
                                  {18608.21f, 27},
                                  {19939.94f, 33},
                                  {15443.11f, 27},
                                  {19040.37f, 29},
                                  {18408.01f, 27},
                                  {19136.96f, 25}});
}

// Jobs whose lines the plain countdown does not all settle within a short budget, and how many
// of their lines the literal countdown checks (it takes seconds on some of them).
struct HardJob {
  const char* name;
  CutJob job;
  int lines;
};

std::vector<HardJob> hardJobs() {
  return {
      {"seven binding counts on 1999573.1", bindingCountsJob(), 1},
      {"seven close lengths on 20", testing::hardFamilyJob(20.0f), 100},
  };
}

struct BudgetedMethod {
  const char* name;
  BudgetedOutcome (*run)(const SearchProblem&, std::int64_t, SearchWorkspace&);
};

const BudgetedMethod BudgetedMethods[] = {
    {"countdown", [](const SearchProblem& problem, std::int64_t budget,
                     SearchWorkspace&) { return searchByCountdown(problem, budget); }},
    {"closed countdown",
     [](const SearchProblem& problem, std::int64_t budget, SearchWorkspace& workspace) {
       return searchByClosedCountdown(problem, budget, workspace);
     }},
    {"residue classes",
     [](const SearchProblem& problem, std::int64_t budget, SearchWorkspace& workspace) {
       return searchByResidueClasses(problem, budget, workspace);
     }},
    {"cheap residue classes",
     [](const SearchProblem& problem, std::int64_t budget, SearchWorkspace& workspace) {
       return searchByResidueClasses(problem, budget, workspace, TableKeeping::BySize,
                                     ModulusChoice::CheapTables);
     }},
    {"lattice", [](const SearchProblem& problem, std::int64_t budget,
                   SearchWorkspace&) { return searchByLattice(problem, budget); }},
};

TEST(PlannerBudgetTest, GivenUpSearchesGiveNoPatternAndTheChosenMethodStillMatchesTheLiteral) {
  SearchWorkspace workspace;
  int givenUp = 0;
  int finished = 0;
  int quickGivenUp = 0;
  std::array<int, 3> exactFits{};  // found, proved none, given up
  for (const HardJob& hard : hardJobs()) {
    SCOPED_TRACE(hard.name);
    CutJob state = hard.job;
    int line = 0;
    while (testing::literalPiecesLeft(state) && line < hard.lines) {
      SCOPED_TRACE("line " + std::to_string(++line));
      SearchResult literal = literalCountdown(state);
      SearchProblem problem = makeSearchProblem(state);
      for (const BudgetedMethod& method : BudgetedMethods) {
        for (std::int64_t budget : {1, 1 << 6, 1 << 12, 1 << 16}) {
          BudgetedOutcome outcome = method.run(problem, budget, workspace);
          if (const Finished* done = finishedOutcome(outcome)) {
            ASSERT_TRUE(done->counts.has_value()) << method.name << ", budget " << budget;
            EXPECT_EQ(patternFor(problem, *done->counts), literal.pattern)
                << method.name << ", budget " << budget;
            ++finished;
          } else {
            ++givenUp;
          }
        }
      }
      // The try for an exact fit: its fit is the literal pattern, and where it finds none, the
      // literal pattern leaves more than the bar's remainder by the lengths' divisor.
      std::int64_t remainder = problem.standardHundredths - problem.target * problem.divisor;
      for (std::int64_t budget : {1, 1 << 6, 1 << 12, 1 << 16}) {
        ExactFitOutcome fit = searchExactFitFirst(problem, budget);
        if (const Finished* done = std::get_if<Finished>(&fit)) {
          ASSERT_TRUE(done->counts.has_value()) << "exact fit, budget " << budget;
          EXPECT_EQ(patternFor(problem, *done->counts), literal.pattern) << "budget " << budget;
          EXPECT_EQ(literal.barWaste, remainder);
          ++exactFits[0];
        } else if (std::holds_alternative<NoExactFit>(fit)) {
          EXPECT_GT(literal.barWaste, remainder) << "exact fit, budget " << budget;
          ++exactFits[1];
        } else {
          ++exactFits[2];
        }
      }
      // The chosen method goes on where its first tries give up.
      quickGivenUp += std::holds_alternative<GivenUp>(searchByCountdown(problem, 1 << 12)) ? 1 : 0;
      EXPECT_EQ(findBestPattern(state, workspace), literal);
      EXPECT_EQ(findBestPatternBy(state, SearchMethod::MeetInTheMiddle, workspace), literal);
      testing::literalLine(state);
    }
  }
  // Both outcomes occur, so both branches above were checked.
  EXPECT_GE(givenUp, 20);
  EXPECT_GE(finished, 5);
  EXPECT_GE(quickGivenUp, 1);
  for (int outcome : exactFits) {
    EXPECT_GE(outcome, 5);
  }
}

// The literal countdown takes many seconds on this job's first line, the plain countdown well
// under one: it checks the chosen method and the meet in the middle there.
TEST(PlannerBudgetTest, OnABarThatHoldsMoreThanTheJobHasTheChosenMethodMatchesTheCountdown) {
  CutJob job = moreThanTheJobHasJob();
  SearchProblem problem = makeSearchProblem(job);
  EXPECT_TRUE(std::holds_alternative<GivenUp>(searchByCountdown(problem, 1 << 17)));
  BudgetedOutcome countdown = searchByCountdown(problem, INT64_MAX);
  ASSERT_TRUE(std::holds_alternative<Finished>(countdown));
  ASSERT_TRUE(std::get<Finished>(countdown).counts.has_value());
  CutPattern expected = patternFor(problem, *std::get<Finished>(countdown).counts);
  SearchWorkspace workspace;
  EXPECT_EQ(findBestPattern(job, workspace).pattern, expected);
  EXPECT_EQ(findBestPatternBy(job, SearchMethod::MeetInTheMiddle, workspace).pattern, expected);
}

TEST(PlannerBudgetTest, TheFirstLineOnABarOf1999573HoldsOneTwoFourOneTwelveFourFive) {
  CutJob job = bindingCountsJob();
  SearchResult found = findBestPattern(job);
  EXPECT_EQ(found.pattern.counts, (std::array<std::int32_t, MaxPieceTypes>{1, 2, 4, 1, 12, 4, 5}));
  EXPECT_EQ(found.barWaste, 19);
}

// A job typed in hundredths.
CutJob jobInHundredths(std::int32_t standard,
                       std::initializer_list<std::pair<std::int32_t, std::int32_t>> pieces) {
  CutJob job = testing::typedJob(Decimal::fromHundredths(standard), {});
  std::size_t slot = 0;
  for (const auto& [length, count] : pieces) {
    job.entries[slot++] = PieceEntry{Decimal::fromHundredths(length), count};
  }
  prepareJob(job);
  return job;
}

// Seven lengths of 5,900 to 7,900 units, 24 to 128 pieces each, on a bar of 2063907.60: every
// count binds, and a pattern fills the bar exactly.
CutJob countsAllBindJob() {
  return jobInHundredths(206390760, {{591491, 128},
                                     {722493, 37},
                                     {767859, 40},
                                     {785345, 97},
                                     {721919, 24},
                                     {753781, 41},
                                     {687699, 79}});
}

// Seven lengths of about 6,000 units whose counts all bind on a bar of two million: on the first
// line no method is sure within the memory cap, the countdown beyond it gives up, and the meet
// in the middle keyed by residues takes 18 MiB, let go after the line.
CutJob wideMeetJob() {
  return jobInHundredths(211054752, {{597907, 10},
                                     {582339, 81},
                                     {595273, 126},
                                     {609741, 99},
                                     {601301, 130},
                                     {571053, 114},
                                     {602179, 168}});
}

// Lines on which a step of the chooser gives up, or does not run at all, and a later step
// settles the line. A step that handed on a finished outcome there (a pattern, or "nothing
// fits") would end the line with it, and the line would differ from the reachable sums'.
TEST(PlannerBudgetTest, AStepOfTheChooserThatGivesUpOrDoesNotRunHandsOnNothing) {
  struct GivingUpCase {
    const char* step;
    CutJob job;
    int lines;  // checked from the first
  };
  const GivingUpCase cases[] = {
      {"cheap residue tables whose building alone would spend their budget",
       jobInHundredths(3742709, {{152744, 10},
                                 {146551, 35},
                                 {171660, 16},
                                 {128064, 9},
                                 {152343, 57},
                                 {154318, 19},
                                 {138439, 9}}),
       3},
      {"cheap residue tables whose building alone would spend their budget, on a longer bar",
       jobInHundredths(8437669, {{147517, 42},
                                 {143731, 7},
                                 {126442, 3},
                                 {139773, 11},
                                 {118293, 1},
                                 {108079, 51},
                                 {142805, 30}}),
       2},
      {"the closed countdown where its walk would not end within its budget",
       jobInHundredths(54451431, {{32514, 214},
                                  {32514, 20},
                                  {33904, 593},
                                  {32958, 478},
                                  {33069, 364},
                                  {33800, 567},
                                  {32033, 596}}),
       1},
      {"the try for an exact fit, given up on a line that fills the bar", countsAllBindJob(), 2},
      {"the countdown beyond the cap, given up before the meet in the middle keyed by residues "
       "within twice the cap",
       wideMeetJob(), 1},
      {"the search bounded by the lattice, given up on close lengths of 99999 pieces each",
       jobInHundredths(200000000, {{69999, 99999},
                                   {69997, 99999},
                                   {69993, 99999},
                                   {69987, 99999},
                                   {69981, 99999},
                                   {69971, 99999},
                                   {69963, 99999}}),
       3},
      {"where no method is sure, the lattice's first try given up on seven lengths within 2 % "
       "of each other with up to 6,273 pieces, which the first countdown of step 6 settles",
       jobInHundredths(214458565, {{33968, 3831},
                                   {33942, 422},
                                   {33721, 1764},
                                   {33916, 1386},
                                   {33981, 512},
                                   {34336, 308},
                                   {34033, 6273}}),
       1},
      {"the try for an exact fit on dense lines, one of them without",
       jobInHundredths(213841650, {{53422, 3018},
                                   {53639, 1664},
                                   {52073, 4028},
                                   {54157, 2325},
                                   {52423, 799},
                                   {52198, 1685},
                                   {52048, 3038}}),
       6},
  };
  SearchWorkspace workspace;
  SearchWorkspace sumsWorkspace;
  for (const GivingUpCase& giving : cases) {
    SCOPED_TRACE(giving.step);
    CutJob state = giving.job;
    for (int line = 1; line <= giving.lines && testing::literalPiecesLeft(state); ++line) {
      SCOPED_TRACE("line " + std::to_string(line));
      SearchResult sums = findBestPatternBy(state, SearchMethod::ReachableSums, sumsWorkspace);
      sumsWorkspace.release(SearchWorkspace::Holder::ReachableSums);
      // Without the lattice try too: it settles most of these lines before the step named.
      ASSERT_EQ(findBestPatternBy(state, SearchMethod::ChosenWithoutLattice, workspace), sums);
      SearchResult chosen = findBestPattern(state, workspace);
      ASSERT_EQ(chosen, sums);
      lowerCountsBy(state, chosen.pattern);
    }
  }
}

// Where every count binds, whatever the bar, the search bounded by the lattice settles the line
// within a small budget: lengths of 5,900 to 7,900 units and of about 500 on bars of two million
// units, which the other methods take milliseconds to tens of them to settle, or more.
TEST(PlannerBudgetTest, TheLatticeSettlesLinesWhoseCountsAllBindWithinSixteenThousandNodes) {
  struct LatticeCase {
    const char* name;
    CutJob job;
    int line;  // the line checked, after the lines before it as the chosen method plans them
  };
  const LatticeCase cases[] = {
      {"seven lengths of 5,900 to 7,900 units, 24 to 128 pieces each", countsAllBindJob(), 1},
      {"seven lengths of 6,400 to 7,100 units, 93 to 188 pieces each",
       jobInHundredths(190321939, {{693284, 184},
                                   {704162, 170},
                                   {655300, 108},
                                   {673941, 188},
                                   {696546, 93},
                                   {676303, 138},
                                   {645788, 121}}),
       2},
      {"seven lengths of 510 to 548 units, 1 to 3,404 pieces each",
       jobInHundredths(214748364, {{54767, 1},
                                   {51062, 3404},
                                   {51706, 1076},
                                   {53269, 1773},
                                   {51430, 1786},
                                   {54718, 2193},
                                   {53782, 193}}),
       2},
      {"seven lengths of 503 to 508 units, 1 to 3,425 pieces each",
       jobInHundredths(214545439, {{50571, 700},
                                   {50624, 2628},
                                   {50661, 380},
                                   {50722, 1},
                                   {50359, 2871},
                                   {50518, 2584},
                                   {50655, 3425}}),
       2},
      {"seven lengths of 773 to 832 units, 2 to 1,958 pieces each",
       jobInHundredths(161351795, {{80803, 1491},
                                   {77314, 1958},
                                   {78861, 1016},
                                   {83202, 40},
                                   {79589, 996},
                                   {81017, 2},
                                   {80689, 223}}),
       2},
  };
  SearchWorkspace workspace;
  for (const LatticeCase& lattice : cases) {
    SCOPED_TRACE(lattice.name);
    CutJob state = lattice.job;
    for (int line = 1; line < lattice.line; ++line) {
      lowerCountsBy(state, findBestPattern(state, workspace).pattern);
    }
    SearchProblem problem = makeSearchProblem(state);
    BudgetedOutcome outcome = searchByLattice(problem, 1 << 14);
    const Finished* done = finishedOutcome(outcome);
    ASSERT_NE(done, nullptr);
    ASSERT_TRUE(done->counts.has_value());
    EXPECT_EQ(patternFor(problem, *done->counts),
              findBestPatternBy(state, SearchMethod::ChosenWithoutLattice, workspace).pattern);
  }
}

// Three long pieces, one of each, of lengths in classes 10, 15 and 25 - `shortBy` modulo the 100
// hundredths of a short piece that never binds, on a bar of `quotient` hundred and 50 hundredths:
// the residue tables of that modulus hold the largest quotient there is, `quotient`. With `shortBy`
// 0 the three long pieces alone fit exactly, and the bar's own class is reached at that quotient;
// otherwise no pattern reaches that class, and a table that took the mark of an unreached class for
// that quotient would claim an exact fit.
CutJob widthEdgeJob(std::int32_t quotient, std::int64_t shortBy) {
  std::int64_t bar = std::int64_t{quotient} * 100 + 50;
  std::int64_t base = (bar - 50) / 3 / 100 * 100;
  std::int64_t first = base + 10;
  std::int64_t second = base + 15;
  std::int64_t third = bar - first - second - shortBy;
  auto units = [](std::int64_t hundredths) { return static_cast<float>(hundredths) / 100.0f; };
  return preparedJob(
      units(bar),
      {{units(first), 1}, {units(second), 1}, {units(third), 1}, {1.0f, MaxPieceCount}});
}

TEST(PlannerBudgetTest, ResidueEntriesAtTheQuotientsWhereTheirWidthChanges) {
  struct EdgeCase {
    std::int32_t quotient;
    std::int64_t shortBy;  // hundredths: the least waste, left by the three long pieces
  };
  const EdgeCase cases[] = {{254, 0}, {255, 0}, {65534, 0}, {65535, 0},
                            {254, 5}, {255, 5}, {65534, 5}, {65535, 5}};
  SearchWorkspace workspace;
  for (const EdgeCase& edge : cases) {
    SCOPED_TRACE("quotient " + std::to_string(edge.quotient) + ", short by " +
                 std::to_string(edge.shortBy));
    CutJob job = widthEdgeJob(edge.quotient, edge.shortBy);
    SearchProblem problem = makeSearchProblem(job);
    ASSERT_EQ(residueModulusKind(problem), 3);  // the short piece
    ASSERT_EQ(problem.target / problem.length[3], edge.quotient);
    SearchResult literal = literalCountdown(job);
    ASSERT_EQ(literal.barWaste, edge.shortBy);
    ASSERT_EQ(literal.pattern.counts[3], 0);  // the three long pieces alone
    EXPECT_EQ(findBestPatternBy(job, SearchMethod::ResidueClasses, workspace), literal);
    EXPECT_EQ(findBestPatternBy(job, SearchMethod::ResidueClassesEveryOtherTable, workspace),
              literal);
    EXPECT_EQ(findBestPattern(job, workspace), literal);
  }
}

// Plans of several lines on bars of about two million units (and one of close tiny lengths),
// whose lines take the reachable sums, residue tables and tables of patterns in turn: what the
// workspace holds after each line stays within the one cap for the whole plan.
TEST(PlannerBudgetTest, TheWorkspaceHoldsNoMoreThanTheCapAfterAnyLineOfAPlan) {
  const CutJob jobs[] = {
      preparedJob(2000006.5f, {{5665.23f, 1091},
                               {4955.11f, 656},
                               {5015.48f, 99999},
                               {5828.60f, 99999},
                               {5129.46f, 272},
                               {4950.97f, 266},
                               {5091.03f, 99999}}),
      preparedJob(1998113.62f, {{30578.88f, 114},
                                {28617.54f, 125},
                                {24799.32f, 17},
                                {25022.48f, 99999},
                                {26579.56f, 5705},
                                {26563.04f, 56},
                                {26238.53f, 203}}),
      preparedJob(2147164.25f, {{8425.79f, 751},
                                {7858.99f, 436},
                                {8127.06f, 99999},
                                {8136.58f, 243},
                                {7808.27f, 553},
                                {8083.87f, 928},
                                {7351.53f, 195}}),
      moreThanTheJobHasJob(),
      wideMeetJob(),
      // Close tiny lengths whose counts all bind: the reachable sums, some 7 MiB.
      preparedJob(184872.12f, {{0.84f, 99999},
                               {0.84f, 99999},
                               {0.77f, 92169},
                               {0.77f, 99999},
                               {0.77f, 39},
                               {0.85f, 99999},
                               {0.85f, 99999}}),
      // Lengths of about 6000 units whose counts all bind, all of them many: no method is
      // bounded within the cap on the second line, and the meet in the middle keyed by residues
      // would need more than twice the cap, so the line ends in the reachable sums beyond it,
      // let go again before the next line.
      jobInHundredths(208843415, {{583468, 110},
                                  {587350, 180},
                                  {581036, 179},
                                  {592288, 189},
                                  {571252, 188},
                                  {576579, 71},
                                  {584918, 61}}),
      // Lengths of about 5000 units whose counts all bind on the largest bar: no method is
      // bounded within the cap on the second line, which the meet in the middle keyed by
      // residues ends.
      preparedJob(largestLength(), {{5884.56f, 70},
                                    {5036.68f, 45},
                                    {5613.08f, 40},
                                    {5973.00f, 60},
                                    {6007.32f, 1303},
                                    {4671.92f, 105},
                                    {5375.93f, 111}}),
  };
  SearchWorkspace workspace;  // one for all the plans, as if they were lines of one
  int lines = 0;
  std::int64_t most = 0;
  for (const CutJob& job : jobs) {
    CutJob state = job;
    while (testing::literalPiecesLeft(state)) {
      SearchResult chosen = findBestPattern(state, workspace);
      ASSERT_LE(workspace.held(), PlannerMemoryCap) << "line " << lines;
      // The lattice try settles many of these lines with no table at all: without it, they
      // fill the tables whose sizes this checks.
      SearchResult found = findBestPatternBy(state, SearchMethod::ChosenWithoutLattice, workspace);
      ASSERT_EQ(found, chosen) << "line " << lines;
      ASSERT_NE(found.pattern, CutPattern{}) << "line " << lines;  // every line plans a piece
      ASSERT_LE(workspace.held(), PlannerMemoryCap) << "line " << lines;
      // One method's buffers at a time: the others' were let go before it filled its own.
      int holders = 0;
      for (SearchWorkspace::Holder holder :
           {SearchWorkspace::Holder::ReachableSums, SearchWorkspace::Holder::ResidueTables,
            SearchWorkspace::Holder::ClosingTable}) {
        holders += (workspace.heldBy(holder) > 0) ? 1 : 0;
      }
      ASSERT_LE(holders, 1) << "line " << lines;
      most = std::max(most, workspace.held());
      std::int32_t repeat = MaxPieceCount;
      for (std::size_t k = 0; k < found.pattern.counts.size(); ++k) {
        if (found.pattern.counts[k] > 0) {
          repeat = std::min(repeat, state.pieces[k].count / found.pattern.counts[k]);
        }
      }
      ASSERT_GE(repeat, 1);
      for (std::size_t k = 0; k < found.pattern.counts.size(); ++k) {
        state.pieces[k].count -= found.pattern.counts[k] * repeat;
      }
      ++lines;
    }
  }
  EXPECT_GE(lines, 30);
  EXPECT_GE(most, PlannerMemoryCap / 4);  // the lines did fill large tables
}

}  // namespace
}  // namespace pq35

// The choice of a method for each plan line. Every method gives the same pattern; they differ
// in what they cost. Before any search starts, the chooser works out what each method whose
// cost it can bound would cost at most (its "sure" cost), and runs the cheapest of them. Short
// tries of methods without such a bound come first only where their budgets are a small part
// of that sure cost, so a line that they do not settle pays little for them.
#include <algorithm>
#include <new>

#include "planner/closing_table.h"
#include "planner/search_problem.h"

namespace pq35 {

namespace {

using Holder = SearchWorkspace::Holder;

// Rough costs of one step of each method, in tenths of a nanosecond on a current machine.
// A node of the plain countdown.
constexpr std::int64_t CountdownNodeCost = 100;
// A node of a countdown closed by a table, or helped by residue tables.
constexpr std::int64_t ClosedNodeCost = 400;
// A node of the countdown with residue tables of the longest reach on a line that no method
// bounds within the memory cap: bars of about two million units whose counts all bind, or that
// hold thousands of short close lengths. Measured on the bench's such lines with budgets of 2^20
// to 2^22 nodes, their tables' building included: 7.5 to 9.8 ns a node where every count binds,
// 5.8 to 16 ns on the dense ones.
constexpr std::int64_t WidestCountdownNodeCost = 90;
// A node of the search bounded by the lattice, the reductions of its lattices included.
// Measured 5 to 64 ns on lines of 800 to 650,000 nodes (the fewer, the more each query's
// reduction weighs; values passed over as outside the box are cheap).
constexpr std::int64_t LatticeNodeCost = 400;
// A 64-bit word of the reachable sums.
constexpr std::int64_t SumsWordCost = 5;
// A byte that the passes building the residue tables read and write.
constexpr std::int64_t ResidueByteCost = 1;
// A pattern listed, ordered and indexed in the table of a meet in the middle.
constexpr std::int64_t MeetTablePatternCost = 150;
// A pattern of either half of a meet in the middle keyed by residues: listed, ordered, and
// swept through or looked up.
constexpr std::int64_t ResidueMeetPatternCost = 120;
// A pattern of its halves counted before it is weighed, and one walked again to settle the tie
// rule (the first half up to the pattern that some second-half sum completes, the second half
// once more). Measured on the bench's `7 near 18700`: 4.5 and 3.4 ns a pattern of the halves.
constexpr std::int64_t ResidueMeetCountCost = 45;
constexpr std::int64_t ResidueMeetTieCost = 35;
// All of them together.
constexpr std::int64_t ResidueMeetFullPatternCost =
    ResidueMeetPatternCost + ResidueMeetCountCost + ResidueMeetTieCost;
// A node of the try for an exact fit.
constexpr std::int64_t ExactFitNodeCost = 150;
// A byte of memory touched for the first time, which the system must clear.
constexpr std::int64_t NewByteCost = 7;

// Budgets, each named after the method it feeds.
// The search bounded by the lattice may take a quarter of the sure cost too, at most this many
// nodes (5 to 60 ns each): where every count binds it settles lines of long pieces and of short
// dense ones in a few thousand, of lengths within 1 % of each other in up to a few hundred
// thousand, and where counts range over thousands it may need millions. With 2^20 the lines
// that it does not settle took up to 65 ms before the countdown of step 6 settled them.
constexpr std::int64_t LatticeLeastNodes = 1 << 10;
constexpr std::int64_t LatticeMostNodes = 1 << 18;
// Where no method is sure, the lattice first takes this many nodes (up to about 0.5 ms), before
// the steps that count or walk at length; then, in step 6, a quarter of what the reachable sums
// would cost, at most this many (50 to 90 ms where it spends them all).
constexpr std::int64_t FirstLatticeNodes = 1 << 14;
constexpr std::int64_t WidestLatticeNodes = 1 << 21;
// The reachable sums are taken straight away below this cost (2 microseconds): no try is
// cheaper.
constexpr std::int64_t SmallSumsCost = 20000;
// The first plain countdown may take a quarter of the sure cost, between these many nodes:
// most lines end long before, with a perfect fit or the bounds.
constexpr std::int64_t QuickCountdownLeastNodes = 1 << 10;
constexpr std::int64_t QuickCountdownMostNodes = 1 << 16;
// Cheap residue tables of a shorter modulus may take another quarter: they close only the
// branches within its pieces' reach, but often all that matter.
constexpr std::int64_t CheapTablesMostNodes = 1 << 18;
// So may the countdown closed by a table of the last kinds' patterns (a millisecond or two to
// build).
constexpr std::int64_t ClosedCountdownMostNodes = 1 << 18;
// The table of a meet in the middle holds at most this many patterns (two thirds of the memory
// cap), and its walk
// visits at most this many nodes (about 40 ms at most, the most that is ever weighed).
constexpr std::int64_t MaxMeetPatterns = PlannerMemoryCap / 16 * 2 / 3;
constexpr std::int64_t MaxMeetWalkNodes = 1 << 20;
// What a meet in the middle keyed by residues may take on a line that no method settles within
// the memory cap (which would otherwise take the reachable sums beyond it, up to 190 MiB).
constexpr std::int64_t WidestLineMemory = 2 * PlannerMemoryCap;
// Before that meet, the countdown of step 6 may take this share of what the meet costs: the
// lines of the every-count-binds family that it settles take 1 to 6 ms, and on those it does not
// settle more only delays the meet (a quarter took the bench's `binding 4` from 7.2 to 8.2 ms a
// line, `binding 6` from 4.0 to 4.4).
constexpr std::int64_t WiderMeetTryShare = 8;
// Each half of a meet in the middle keyed by residues lists at most this many patterns.
constexpr std::int64_t MaxResidueMeetPatterns = 1 << 22;
// Below this sure cost (2 ms) a meet in the middle is not weighed: counting its halves would
// take a good part of what it could save.
constexpr std::int64_t MeetWorthFromCost = 20'000'000;
// The try for an exact fit may take a quarter of the sure cost too, between these many nodes:
// on a line of many patterns an exact fit comes early in the countdown if there is one.
constexpr std::int64_t ExactFitLeastNodes = 1 << 10;
constexpr std::int64_t ExactFitMostNodes = 1 << 16;

// A method whose cost is bounded before it starts.
enum class SureMethod { None, ReachableSums, ResidueTablesAlone, MeetInTheMiddle, ResidueMeet };

struct SureChoice {
  SureMethod method = SureMethod::None;
  std::int64_t cost = Unlimited;
  std::optional<MeetInTheMiddlePlan> meet;
  std::optional<ResidueMeetPlan> residueMeet;
};

// The cost of touching `bytes` bytes of the buffers of `holder`, of which what they hold
// already was touched on an earlier line.
std::int64_t newMemoryCost(const SearchWorkspace& workspace, Holder holder, std::int64_t bytes) {
  return std::max<std::int64_t>(0, bytes - workspace.heldBy(holder)) * NewByteCost;
}

// Step 1: the cheapest method whose cost a formula bounds. The reachable sums take a time that
// the bar bounds; residue tables whose reach is the whole bar close the search by themselves,
// in a time that their size bounds. Each must keep within the memory cap.
SureChoice cheapestByFormula(const SearchProblem& problem, const SearchWorkspace& workspace) {
  SureChoice choice;
  std::int64_t sumsBytes = reachableSumsBytes(problem);
  if (sumsBytes <= PlannerMemoryCap) {
    choice.method = SureMethod::ReachableSums;
    choice.cost = reachableSumsCost(problem) * SumsWordCost +
                  newMemoryCost(workspace, Holder::ReachableSums, sumsBytes);
  }
  ResidueEstimate residues = estimateResidueClasses(problem);
  if (residues.applies && residues.reach == problem.target) {
    std::int64_t cost = residues.passBytes * ResidueByteCost +
                        newMemoryCost(workspace, Holder::ResidueTables, residues.bytes);
    if (cost < choice.cost) {
      choice.method = SureMethod::ResidueTablesAlone;
      choice.cost = cost;
    }
  }
  return choice;
}

// Step 2: a meet in the middle instead, where it costs less: it walks and lists a number of
// patterns counted beforehand. Counting them costs about as much as walking the smaller half,
// and stops once past what the choice so far costs.
void considerMeetInTheMiddle(const SearchProblem& problem, const SearchWorkspace& workspace,
                             SureChoice& choice) {
  if (choice.cost < MeetWorthFromCost) {
    return;
  }
  std::int64_t mostPatterns = std::min(MaxMeetPatterns, choice.cost / MeetTablePatternCost);
  std::int64_t mostNodes = std::min(MaxMeetWalkNodes, choice.cost / ClosedNodeCost);
  if (mostPatterns <= 0 || mostNodes <= 0) {
    return;
  }
  std::optional<MeetInTheMiddlePlan> meet =
      planMeetInTheMiddle(problem, mostPatterns, mostNodes, ClosedNodeCost, MeetTablePatternCost);
  if (!meet) {
    return;
  }
  std::int64_t cost = meet->walkNodes * ClosedNodeCost +
                      meet->tablePatterns * MeetTablePatternCost +
                      newMemoryCost(workspace, Holder::ClosingTable, meet->tableBytes);
  if (cost < choice.cost) {
    choice = SureChoice{
        .method = SureMethod::MeetInTheMiddle, .cost = cost, .meet = meet, .residueMeet = {}};
  }
}

// Step 2, too: a meet in the middle keyed by residues, where it costs less: its two halves are
// counted beforehand, each only up to what the choice so far would pay for.
void considerResidueMeet(const SearchProblem& problem, const SearchWorkspace& workspace,
                         SureChoice& choice) {
  if (choice.cost < MeetWorthFromCost) {
    return;
  }
  std::int64_t mostPatterns =
      std::min(MaxResidueMeetPatterns, choice.cost / ResidueMeetFullPatternCost);
  if (mostPatterns <= 0) {
    return;
  }
  std::optional<ResidueMeetPlan> plan = planResidueMeet(problem, mostPatterns, PlannerMemoryCap);
  if (!plan) {
    return;
  }
  std::int64_t cost = (plan->firstPatterns + plan->secondPatterns) * ResidueMeetFullPatternCost +
                      newMemoryCost(workspace, Holder::ClosingTable, plan->bytes);
  // The plain meet in the middle's bound counts every node its walk may visit, and its cut-offs
  // visit far fewer (a hundredth on the bench's binding job): where it applies, it keeps the line.
  if (cost < choice.cost && choice.method != SureMethod::MeetInTheMiddle) {
    choice = SureChoice{
        .method = SureMethod::ResidueMeet, .cost = cost, .meet = {}, .residueMeet = plan};
  }
}

// Step 3: a plain countdown with a budget of a quarter of the sure cost. Most lines end here.
BudgetedOutcome quickCountdown(const SearchProblem& problem, std::int64_t sure) {
  std::int64_t nodes =
      std::clamp(sure / CountdownNodeCost / 4, QuickCountdownLeastNodes, QuickCountdownMostNodes);
  return searchByCountdown(problem, nodes);
}

// Step 3, too: the try for an exact fit, with another quarter of the sure cost.
ExactFitOutcome exactFitFirst(const SearchProblem& problem, std::int64_t sure) {
  std::int64_t nodes =
      std::clamp(sure / ExactFitNodeCost / 4, ExactFitLeastNodes, ExactFitMostNodes);
  return searchExactFitFirst(problem, nodes);
}

// Step 3, too: the search bounded by the lattice, with another quarter of the sure cost; not
// run where that quarter is less than its least budget, as the line is cheap anyway.
BudgetedOutcome boundedByTheLattice(const SearchProblem& problem, std::int64_t sure) {
  std::int64_t nodes = std::min(sure / LatticeNodeCost / 4, LatticeMostNodes);
  if (nodes < LatticeLeastNodes) {
    return GivenUp{};
  }
  return searchByLattice(problem, nodes);
}

// Whether a line has many more patterns than the bar has sums (the product of the kinds' count
// ranges at least 64 times the target): an exact fit is then likely, and comes early in the
// countdown.
bool isDense(const SearchProblem& problem) {
  std::int64_t patterns = 1;
  std::int64_t enough = problem.target * 64;
  for (int k = 0; k < problem.kinds && patterns < enough; ++k) {
    std::size_t at = static_cast<std::size_t>(k);
    patterns *= problem.upper[at] - problem.lower[at] + 1;
  }
  return patterns >= enough;
}

// Runs the try for an exact fit: true, with its pattern in `counts`, where it finds one. Where
// it proves that there is none, the best pattern fills the bar less one unit at most, so the
// same search on a bar one unit shorter has the same answer, and the later steps stop at a fit
// of that: `problem` becomes that search.
bool settledByExactFit(SearchProblem& problem, std::int64_t sure,
                       std::optional<SlotCounts>& counts) {
  ExactFitOutcome fit = exactFitFirst(problem, sure);
  if (const Finished* done = std::get_if<Finished>(&fit)) {
    counts = done->counts;
    return true;
  }
  if (std::holds_alternative<NoExactFit>(fit)) {
    problem.target -= 1;
  }
  return false;
}

// Step 4: cheap residue tables of a shorter modulus than the one whose tables are large, with
// a quarter of the sure cost for their building and their walk together. Given up at once
// where there are none, or where building them alone would take that quarter.
BudgetedOutcome cheapResidueTables(const SearchProblem& problem, std::int64_t sure,
                                   SearchWorkspace& workspace) {
  int cheap = residueModulusKind(problem, 0, ModulusChoice::CheapTables);
  if (cheap < 0 || cheap == residueModulusKind(problem, 0)) {
    return GivenUp{};
  }
  ResidueEstimate estimate = estimateResidueClasses(problem, ModulusChoice::CheapTables);
  std::int64_t buildCost = estimate.passBytes * ResidueByteCost +
                           newMemoryCost(workspace, Holder::ResidueTables, estimate.bytes);
  std::int64_t budget = sure / 4 - buildCost;
  if (budget <= 0) {
    return GivenUp{};
  }
  workspace.keepOnly(Holder::ResidueTables);
  return searchByResidueClasses(problem, std::min(budget / ClosedNodeCost, CheapTablesMostNodes),
                                workspace, TableKeeping::BySize, ModulusChoice::CheapTables);
}

// Step 4, too: the countdown closed by a table of the last kinds' patterns, folded by a kind
// that never binds where one does, with another quarter: where it closes two kinds or more, it
// finishes lines of long pieces in a few MiB that the other methods find costly.
BudgetedOutcome closedCountdown(const SearchProblem& problem, std::int64_t sure,
                                SearchWorkspace& workspace) {
  // The table's patterns are listed and ordered like those of a meet in the middle.
  std::int64_t tableCost = MaxClosingPatterns * MeetTablePatternCost;
  std::int64_t nodes = std::min((sure / 4 - tableCost) / ClosedNodeCost, ClosedCountdownMostNodes);
  if (nodes < QuickCountdownLeastNodes) {
    return GivenUp{};
  }
  workspace.keepOnly(Holder::ClosingTable);
  return searchByClosedCountdown(problem, nodes, workspace, ClosingFold::WhereItPays,
                                 ClosedTry::WhereItLikelyEnds);
}

// Step 5: the sure method, which always runs to its end.
std::optional<SlotCounts> runSureMethod(const SearchProblem& problem, const SureChoice& choice,
                                        SearchWorkspace& workspace) {
  switch (choice.method) {
  case SureMethod::ReachableSums:
    workspace.keepOnly(Holder::ReachableSums);
    // Each set keeps the size an earlier line asked of it; together they may not pass the cap.
    if (workspace.heldBy(Holder::ReachableSums) + reachableSumsBytes(problem) > PlannerMemoryCap) {
      workspace.release(Holder::ReachableSums);
    }
    return searchByReachableSums(problem, workspace);
  case SureMethod::ResidueTablesAlone:
    workspace.keepOnly(Holder::ResidueTables);
    return std::get<Finished>(searchByResidueClasses(problem, Unlimited, workspace)).counts;
  case SureMethod::MeetInTheMiddle:
    workspace.keepOnly(Holder::ClosingTable);
    return searchByMeetInTheMiddle(problem, *choice.meet, workspace);
  case SureMethod::ResidueMeet:
    workspace.keepOnly(Holder::ClosingTable);
    // The buffer keeps the size an earlier line asked of it; with this line's, not past the cap.
    if (workspace.heldBy(Holder::ClosingTable) + choice.residueMeet->bytes > PlannerMemoryCap) {
      workspace.release(Holder::ClosingTable);
    }
    return searchByResidueMeet(problem, *choice.residueMeet, workspace);
  case SureMethod::None:
    break;
  }
  return std::nullopt;
}

// Step 6, where no method's cost is bounded within the memory cap: bars of many million units
// whose every count binds, with too many patterns to meet in the middle. The countdown with
// residue tables of the longest reach closes the branches within it and bounds the others, in a
// time that no formula bounds; so it may take only as long as the reachable sums would (their
// memory is worth that time), or a share of what the meet keyed by residues would take. A line that
// it does not settle goes to the reachable sums beyond the cap (at the largest bar about 190 MiB
// and a few tenths of a second), which are let go again at once so that the later lines find the
// cap kept. Only where that memory cannot be had does the countdown run to its end.
std::optional<SlotCounts> searchBeyondTheCap(const SearchProblem& problem,
                                             SearchWorkspace& workspace, LatticeTry latticeTry) {
  std::int64_t sumsCost =
      reachableSumsCost(problem) * SumsWordCost + reachableSumsBytes(problem) * NewByteCost;
  // First the countdown with residue tables and the lattice by turns, in two rounds: the
  // countdown for a sixty-fourth, then a sixteenth of what the sums would cost, the lattice for
  // at most 2^18, then 2^21 nodes (and a quarter of the sums' cost). Each settles in a few
  // milliseconds many lines that the other would spend its whole budget on; the lattice needs
  // no memory, where the sums would take tenths of a second and a hundred MiB.
  if (latticeTry == LatticeTry::WhereItPays) {
    workspace.keepOnly(Holder::ResidueTables);
    for (int round = 0; round < 2; ++round) {
      std::int64_t share = (round == 0) ? 64 : 16;
      BudgetedOutcome countdown = searchByResidueClasses(
          problem, std::max<std::int64_t>(sumsCost / WidestCountdownNodeCost / share, 1),
          workspace);
      if (const Finished* done = finishedOutcome(countdown)) {
        return done->counts;
      }
      std::int64_t most = (round == 0) ? LatticeMostNodes : WidestLatticeNodes;
      BudgetedOutcome lattice = searchByLattice(
          problem, std::clamp(sumsCost / LatticeNodeCost / 4, LatticeLeastNodes, most));
      if (const Finished* done = finishedOutcome(lattice)) {
        return done->counts;
      }
    }
  }
  // A meet in the middle keyed by residues within twice the cap takes the place of the sums,
  // and bounds the countdown's budget by its own cost (its halves counted by now).
  std::optional<ResidueMeetPlan> meet =
      planResidueMeet(problem, MaxResidueMeetPatterns, WidestLineMemory);
  std::int64_t meetCost = Unlimited;
  if (meet) {
    meetCost = (meet->firstPatterns + meet->secondPatterns) *
                   (ResidueMeetPatternCost + ResidueMeetTieCost) +
               meet->bytes * NewByteCost;
  }
  workspace.keepOnly(Holder::ResidueTables);
  std::int64_t budget = std::min(sumsCost, meetCost / WiderMeetTryShare) / WidestCountdownNodeCost;
  BudgetedOutcome tried =
      searchByResidueClasses(problem, std::max<std::int64_t>(budget, 1), workspace);
  if (const Finished* done = finishedOutcome(tried)) {
    return done->counts;
  }
  if (meet && meetCost < sumsCost) {
    // Past the cap only for this line: the next finds the cap kept.
    workspace.keepOnly(Holder::ClosingTable);
    workspace.release(Holder::ClosingTable);
    std::optional<SlotCounts> counts = searchByResidueMeet(problem, *meet, workspace);
    workspace.release(Holder::ClosingTable);
    return counts;
  }
  // Nothing else is held while the sets pass the cap, and nothing of them after the line.
  workspace.keepOnly(Holder::ReachableSums);
  workspace.release(Holder::ReachableSums);
  try {
    std::optional<SlotCounts> counts = searchByReachableSums(problem, workspace);
    workspace.release(Holder::ReachableSums);
    return counts;
  } catch (const std::bad_alloc&) {
    workspace.release(Holder::ReachableSums);
  }
  workspace.keepOnly(Holder::ResidueTables);
  return std::get<Finished>(searchByResidueClasses(problem, Unlimited, workspace)).counts;
}

}  // namespace

std::optional<SlotCounts> searchByCost(const SearchProblem& line, SearchWorkspace& workspace,
                                       LatticeTry latticeTry) {
  // 1. What a formula bounds; tiny sets of reachable sums are taken at once, as no try costs less.
  SureChoice sure = cheapestByFormula(line, workspace);
  if (sure.method == SureMethod::ReachableSums && sure.cost <= SmallSumsCost) {
    return runSureMethod(line, sure, workspace);
  }
  // Where no formula bounds the line within the memory cap (bars of millions of units whose
  // counts all bind), a countdown of the least budget, which settles most lines of that bar,
  // then a first short try of the lattice, which settles most of the others, before the
  // counting of step 2 and the quick countdown would spend a millisecond on them.
  if (sure.method == SureMethod::None && latticeTry == LatticeTry::WhereItPays) {
    BudgetedOutcome glance = searchByCountdown(line, QuickCountdownLeastNodes);
    if (const Finished* done = finishedOutcome(glance)) {
      return done->counts;
    }
    BudgetedOutcome first = searchByLattice(line, FirstLatticeNodes);
    if (const Finished* done = finishedOutcome(first)) {
      return done->counts;
    }
  }
  // 2. A meet in the middle, where it bounds the line lower.
  considerMeetInTheMiddle(line, workspace, sure);
  // 3 and 4. Short tries, each within a quarter of the sure cost. The plain countdown settles
  // most lines by its bounds. On a dense line that no method bounds within the memory cap the
  // try for an exact fit follows; elsewhere it does not run, as the sure method settles the
  // line at no more than it would spend.
  BudgetedOutcome quick = quickCountdown(line, sure.cost);
  if (const Finished* done = finishedOutcome(quick)) {
    return done->counts;
  }
  // Where no method is sure, step 6 gives the lattice a budget of its own.
  if (latticeTry == LatticeTry::WhereItPays && sure.method != SureMethod::None) {
    BudgetedOutcome lattice = boundedByTheLattice(line, sure.cost);
    if (const Finished* done = finishedOutcome(lattice)) {
      return done->counts;
    }
  }
  SearchProblem problem = line;
  std::optional<SlotCounts> fit;
  if (sure.method == SureMethod::None && isDense(line) &&
      settledByExactFit(problem, sure.cost, fit)) {
    return fit;
  }
  BudgetedOutcome cheap = cheapResidueTables(problem, sure.cost, workspace);
  if (const Finished* done = finishedOutcome(cheap)) {
    return done->counts;
  }
  BudgetedOutcome closed = closedCountdown(problem, sure.cost, workspace);
  if (const Finished* done = finishedOutcome(closed)) {
    return done->counts;
  }
  // 2, for the lines that the tries leave: a meet in the middle keyed by residues, where it
  // bounds the line lower (counting its halves costs more than most lines take). Where no other
  // method is sure, step 6 weighs it against the countdown that settles most such lines.
  if (sure.method != SureMethod::None) {
    considerResidueMeet(problem, workspace, sure);
  }
  // 5. The sure method; 6. where there is none, the search that may pass the memory cap.
  if (sure.method == SureMethod::None) {
    return searchBeyondTheCap(problem, workspace, latticeTry);
  }
  return runSureMethod(problem, sure, workspace);
}

}  // namespace pq35

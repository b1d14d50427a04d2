// The countdown's entry points: alone, closed by a table of the last kinds' patterns, and met in
// the middle.
#include <algorithm>
#include <array>

#include "planner/closing_table.h"
#include "planner/countdown_walk.h"

namespace pq35 {

namespace {

// How many patterns the kinds before `end` have that fit, counted up to just past `limit`.
std::int64_t patternsBefore(const SearchProblem& problem, int end, std::int64_t limit) {
  std::int64_t found = 0;
  countPatterns(problem, 0, end, -1, problem.target, limit, found);
  return found;
}

}  // namespace

BudgetedOutcome searchByCountdown(const SearchProblem& problem, std::int64_t nodeBudget) {
  return walkCountdown(problem, nodeBudget, PlainWalk{});
}

BudgetedOutcome searchByClosedCountdown(const SearchProblem& problem, std::int64_t nodeBudget,
                                        SearchWorkspace& workspace, ClosingFold fold,
                                        ClosedTry when) {
  ClosingTable closing(problem, workspace, fold);
  bool planned = closing.plan();
  if (when == ClosedTry::WhereItLikelyEnds &&
      (!planned || problem.kinds - closing.first() < 2 ||
       patternsBefore(problem, closing.first(), nodeBudget / 2) > nodeBudget / 2)) {
    return GivenUp{};  // the walk through the earlier kinds could not end within the budget
  }
  if (!planned) {
    return searchByCountdown(problem, nodeBudget);
  }
  closing.fill();
  return walkCountdown(problem, nodeBudget, ClosedByTable{&closing});
}

std::optional<MeetInTheMiddlePlan> planMeetInTheMiddle(const SearchProblem& problem,
                                                       std::int64_t maxTablePatterns,
                                                       std::int64_t maxWalkNodes,
                                                       std::int64_t walkNodeCost,
                                                       std::int64_t tablePatternCost) {
  // The table grows as the split moves to the front, the walk as it moves to the back: each is
  // counted only until it passes its limit, so that counting costs about as much as listing
  // the largest table and walking the longest walk allowed.
  std::array<std::int64_t, MaxPieceTypes + 1> table{};
  int firstSplit = problem.kinds;  // the earliest split whose table is within the limit
  for (int split = problem.kinds - 1; split >= 0; --split) {
    std::int64_t found = 0;
    countPatterns(problem, split, problem.kinds, -1, problem.target, maxTablePatterns, found);
    if (found > maxTablePatterns) {
      break;
    }
    table[static_cast<std::size_t>(split)] = found;
    firstSplit = split;
  }
  std::optional<MeetInTheMiddlePlan> best;
  std::int64_t bestCost = Unlimited;
  std::int64_t nodes = 0;  // of the walk before `split`: the patterns before each kind up to it
  for (int split = 0; split < problem.kinds; ++split) {
    std::int64_t walked = patternsBefore(problem, split, maxWalkNodes);
    nodes += walked;
    if (nodes > maxWalkNodes) {
      break;
    }
    if (split < firstSplit) {
      continue;
    }
    std::int64_t patterns = table[static_cast<std::size_t>(split)];
    std::int64_t cost = nodes * walkNodeCost + patterns * tablePatternCost;
    if (cost < bestCost) {
      bestCost = cost;
      best = MeetInTheMiddlePlan{.split = split,
                                 .walkPatterns = walked,
                                 .walkNodes = nodes,
                                 .tablePatterns = patterns,
                                 .tableBytes = closingTableBytes(patterns)};
    }
  }
  return best;
}

std::optional<SlotCounts> searchByMeetInTheMiddle(const SearchProblem& problem,
                                                  const MeetInTheMiddlePlan& plan,
                                                  SearchWorkspace& workspace) {
  ClosingTable table(problem, workspace, ClosingFold::Never);
  table.planSplit(plan.split, plan.tablePatterns);
  table.fill();
  BudgetedOutcome outcome = walkCountdown(problem, Unlimited, ClosedByTable{&table});
  return std::get<Finished>(outcome).counts;  // no budget: it never gives up
}

}  // namespace pq35

// The countdown's entry points: alone, closed by a table of the last kinds' patterns, and met in
// the middle.
#include <algorithm>

#include "planner/closing_table.h"
#include "planner/countdown_walk.h"

namespace pq35 {

namespace {

// No budget: a search whose cost is bounded beforehand runs to its end.
constexpr std::int64_t Unlimited = INT64_MAX;

// How many patterns the kinds before `end` have that fit, counted up to just past `limit`.
std::int64_t patternsBefore(const SearchProblem& problem, int end, std::int64_t limit) {
  std::int64_t found = 0;
  countPatterns(problem, 0, end, -1, problem.target, limit, found);
  return found;
}

// The most nodes a walk through the kinds before `split` visits, counted up to just past
// `limit`: one for each pattern of the kinds before each kind up to the split that fits, since
// the walk enters each such branch once, and either goes on from it, closes it or cuts it off.
std::int64_t walkNodesBefore(const SearchProblem& problem, int split, std::int64_t limit) {
  std::int64_t nodes = 0;
  for (int end = 0; end <= split && nodes <= limit; ++end) {
    nodes += patternsBefore(problem, end, limit - nodes);
  }
  return nodes;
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
  if (when == ClosedTry::WhereItClosesTwoKinds && (!planned || problem.kinds - closing.first() < 2)) {
    return GivenUp{};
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
  std::optional<MeetInTheMiddlePlan> best;
  std::int64_t bestCost = Unlimited;
  // Later splits walk more and list fewer; the table is counted from the split on.
  for (int split = 0; split < problem.kinds; ++split) {
    std::int64_t table = 0;
    countPatterns(problem, split, problem.kinds, -1, problem.target, maxTablePatterns, table);
    if (table > maxTablePatterns) {
      continue;
    }
    std::int64_t nodes = walkNodesBefore(problem, split, maxWalkNodes);
    if (nodes > maxWalkNodes) {
      break;  // later splits walk even more
    }
    std::int64_t cost = nodes * walkNodeCost + table * tablePatternCost;
    if (cost < bestCost) {
      bestCost = cost;
      best = MeetInTheMiddlePlan{.split = split,
                                 .walkPatterns = patternsBefore(problem, split, maxWalkNodes),
                                 .walkNodes = nodes,
                                 .tablePatterns = table,
                                 .tableBytes = closingTableBytes(table)};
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

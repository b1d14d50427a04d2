// The search for the best pattern of one bar, reduced to whole multiples of the lengths' common
// divisor, and the two methods that solve it: a bounded depth-first countdown for small search
// spaces and reachable-sum sets for large ones. Both give the same pattern.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "planner/plan.h"

namespace pq35 {

/// One search, in units of `divisor` hundredths. A slot whose length is 0 (or whose upper bound
/// is 0) adds nothing to any sum; `length` is 0 for it.
struct SearchProblem {
  std::int64_t standardHundredths = 0;
  std::int64_t divisor = 1;  ///< greatest common divisor of the lengths that can be cut
  std::int64_t target = 0;   ///< the most units a bar holds: standardHundredths / divisor
  std::array<std::int64_t, MaxPieceTypes> length{};  ///< lengths in units
  std::array<std::int32_t, MaxPieceTypes> upper{};
  std::array<std::int32_t, MaxPieceTypes> lower{};
};

/// The counts of each slot, in slot order.
using SlotCounts = std::array<std::int32_t, MaxPieceTypes>;

/// Sets up the problem for the job's current counts.
SearchProblem makeSearchProblem(const CutJob& job);

/// What the countdown found: `givenUp` when its node budget ran out (then `counts` means
/// nothing), otherwise the counts or nullopt as for searchByReachableSums.
struct CountdownOutcome {
  bool givenUp = false;
  std::optional<SlotCounts> counts;
};

/// The counts with the greatest sum of at most `target` units, among them the lexicographically
/// greatest; nullopt when no candidate fits or the best sum is 0 (such a pattern is never
/// recorded). Gives up after visiting `nodeBudget` nodes.
CountdownOutcome searchByCountdown(const SearchProblem& problem, std::int64_t nodeBudget);

/// The same result from the sets of sums that the slots k..7 can reach, built in `workspace`.
std::optional<SlotCounts> searchByReachableSums(const SearchProblem& problem,
                                                SearchWorkspace& workspace);

/// Roughly how many 64-bit word operations searchByReachableSums needs for `problem`.
std::int64_t reachableSumsCost(const SearchProblem& problem);

}  // namespace pq35

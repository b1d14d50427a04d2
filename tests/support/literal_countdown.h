// The pattern search exactly as the program's planning rules word it: seven nested countdown
// loops with their overfill cut-offs. Slow on large jobs; the tests compare the fast search and
// the plan building with it.
#pragma once

#include <cstdint>
#include <vector>

#include "planner/plan.h"

namespace pq35::testing {

/// The best pattern by the literal countdown. `candidates`, when given, receives how many
/// candidates the slot-7 loop examined.
SearchResult literalCountdown(const CutJob& job, std::int64_t* candidates = nullptr);

/// Whether any slot still has pieces to plan.
bool literalPiecesLeft(const CutJob& job);

/// Plans one line of `pattern`, as often as the job's counts allow: lowers them by it.
void lowerCountsBy(CutJob& job, const CutPattern& pattern);

/// The next plan line by literalCountdown, with the job's counts lowered by it.
PlanLine literalLine(CutJob& job);

/// A whole plan built line by line with literalCountdown, with its own repeat and totals
/// arithmetic; the job's counts are lowered as buildPlan lowers them.
struct LiteralPlan {
  std::vector<PlanLine> lines;
  PlanTotals totals;
};
LiteralPlan literalPlan(CutJob& job);

}  // namespace pq35::testing

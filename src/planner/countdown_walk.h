// The countdown's walk through the counts, in its three modes.
#pragma once

#include <cstdint>
#include <variant>

#include "planner/closing_table.h"
#include "planner/residue_tables.h"
#include "planner/search_problem.h"

namespace pq35 {

/// Through every kind, count by count.
struct PlainWalk {};

/// Through the kinds before the table's first kind only; the table closes each branch there
/// with the best fill of what is left.
struct ClosedByTable {
  const ClosingTable* table;
};

/// Through every kind, but a branch whose room lies within the reach of the residue tables for
/// its kind is closed by them at once, and one beyond their reach is bounded by them.
struct ClosedByResidues {
  ResidueChain* chain;
};

using CountdownMode = std::variant<PlainWalk, ClosedByTable, ClosedByResidues>;

/// A depth-first walk through the counts in countdown order (most of kind 1 first, then of
/// kind 2, ...). It tries only counts that still fit, skips every branch that cannot beat the
/// best strictly, and stops at a perfect fit: being met first, that one is the lexicographically
/// greatest of the best. Gives up, with no pattern, after visiting `nodeBudget` nodes.
BudgetedOutcome walkCountdown(const SearchProblem& problem, std::int64_t nodeBudget,
                              CountdownMode mode);

}  // namespace pq35

#include "planner/plan.h"

namespace pq35 {

// Placeholder until the planner lands: plans nothing.
std::array<SlotBounds, MaxPieceTypes> computeBounds(const CutJob&) { return {}; }

SearchResult findBestPattern(const CutJob&) { return {}; }

PlanTotals buildPlan(CutJob&, const PlanLineReceiver&) { return {}; }

}  // namespace pq35

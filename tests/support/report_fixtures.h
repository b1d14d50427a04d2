// Prepared jobs, plan lines and totals built by hand for the report tests.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "job/cut_job.h"
#include "planner/plan.h"

namespace pq35::testing {

/// A job as entry leaves it (unused entries empty) and then prepared.
CutJob preparedJob(float standardLength, std::initializer_list<PieceEntry> pieces);

/// A plan line with the pattern counts of slots 1, 2, ...
PlanLine planLine(std::int32_t repeat, std::initializer_list<std::int32_t> counts,
                  std::int32_t barWaste);

/// Totals as the planner computes them: the percent from the waste and the length.
PlanTotals planTotals(std::int64_t bars, std::int64_t totalLength, std::int64_t totalWaste);

}  // namespace pq35::testing

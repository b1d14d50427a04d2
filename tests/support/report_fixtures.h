// Plan lines and totals built by hand, and the golden report file, for the report tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "job/cut_job.h"
#include "planner/plan.h"
#include "support/prepared_job.h"

namespace pq35::testing {

/// The report file of the first worked example (standard length 10; 4 pieces of 3 and 5 of 2),
/// with '\n' for each line end.
extern const char* const FirstExampleReport;

/// The text with every line feed as CR LF, as a report file holds it.
std::string dos(const std::string& text);

/// A plan line with the pattern counts of slots 1, 2, ...
PlanLine planLine(std::int32_t repeat, std::initializer_list<std::int32_t> counts,
                  std::int32_t barWaste);

/// Totals as the planner computes them: the percent from the waste and the length.
PlanTotals planTotals(std::int64_t bars, std::int64_t totalLength, std::int64_t totalWaste);

}  // namespace pq35::testing

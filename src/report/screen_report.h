// The plan table on the colour screen: the header, one row per plan line as it is found, and
// the totals. The text flows down from where the cursor stands and scrolls; nothing waits.
#pragma once

#include "console/console.h"
#include "job/cut_job.h"
#include "planner/plan.h"

namespace pq35 {

/// The standard length, the count and length rows, the waste heading and the rule.
void showReportHeader(Console& console, const CutJob& job);
/// One plan line; a line without waste shows its 0 in Yellow, every other waste in White.
void showPlanLine(Console& console, const CutJob& job, const PlanLine& line);
/// The rule, the totals row, the bars line and the waste line; the cursor stays at the end of
/// the waste line with White set.
void showPlanTotals(Console& console, const CutJob& job, const PlanTotals& totals);

}  // namespace pq35

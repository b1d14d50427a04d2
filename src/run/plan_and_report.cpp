#include "run/plan_and_report.h"

#include "planner/plan.h"
#include "report/report_file.h"
#include "report/screen_report.h"

namespace pq35 {

void planAndReport(RunState& state) {
  Console& console = state.console;
  console.clearScreen();
  TextFile file = openReportFile(state.directory / ReportFileName);
  showReportHeader(console, state.job);
  writeReportHeader(file, state.job);
  PlanTotals totals = buildPlan(state.job, [&](const CutJob& job, const PlanLine& line) {
    showPlanLine(console, job, line);
    writePlanLine(file, job, line);
  });
  // Keys typed while the plan was worked out would take the report away unseen. They are
  // dropped just before the totals appear, so a key pressed once they are seen counts.
  console.dropTypeAhead();
  showPlanTotals(console, state.job, totals);
  writePlanTotals(file, state.job, totals);
  state.reportFile = closeReportFile(file);
}

}  // namespace pq35

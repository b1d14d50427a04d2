#include "run/plan_and_report.h"

#include "planner/plan.h"

namespace pq35 {

void planAndReport(RunState& state) {
  state.console.clearScreen();
  buildPlan(state.job, [](const CutJob&, const PlanLine&) {});
}

}  // namespace pq35

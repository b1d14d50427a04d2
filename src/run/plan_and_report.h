// The plan-and-report stage: the plan is built line by line and each line goes to the screen
// and then to the report file before the next search starts.
#pragma once

#include "run/run_state.h"

namespace pq35 {

/// Clears the screen, opens the report file, shows and writes the headers, builds the plan,
/// shows and writes each line and then the totals, and closes the file. Keys typed ahead are
/// dropped (on a terminal) before the totals are shown. Records in state.reportFile whether the
/// file came out whole.
void planAndReport(RunState& state);

}  // namespace pq35

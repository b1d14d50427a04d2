// The framed title screen shown at the start of a run.
#pragma once

#include "run/run_state.h"

namespace pq35 {

/// Draws the cyan frame and the sixteen title lines, then waits for one key, whose value is not
/// used. Sets the descrambler's counter afresh first. Leaves White set and the cursor on row 23
/// behind the last title line.
void showTitleScreen(RunState& state);

}  // namespace pq35

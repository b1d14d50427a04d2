// The framed title screen shown at the start of a run.
#pragma once

#include "run/run_state.h"

namespace pq35 {

/// Draws the title screen and waits for one key.
void showTitleScreen(RunState& state);

}  // namespace pq35

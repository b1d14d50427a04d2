// The framed title screen shown at the start of a run.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace pq35 {

/// Draws the cyan frame and the sixteen title lines, then waits for one key, whose value is not
/// used. Sets the descrambler's counter afresh first. Leaves White set and the cursor on row 23
/// behind the last title line.
void showTitleScreen(Console& console, std::int32_t& descrambleCounter);

}  // namespace pq35

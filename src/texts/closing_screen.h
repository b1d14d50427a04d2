// The closing screen: keeps the report up until a key, then thanks the user and names the file.
#pragma once

#include "run/run_state.h"

namespace pq35 {

/// Waits for a key, draws the closing screen, waits for the last key and returns its code.
int showClosingScreen(RunState& state);

}  // namespace pq35

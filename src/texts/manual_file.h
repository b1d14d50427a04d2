// The manual file: every run writes the user manual into pq-35.doc in its directory.
#pragma once

#include "run/run_state.h"

namespace pq35 {

/// Writes the manual to pq-35.doc, replacing an earlier copy. No failure stops the run.
void writeManualFile(RunState& state);

}  // namespace pq35

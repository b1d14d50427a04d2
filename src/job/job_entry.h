// Job entry: the keyboard dialog in which the user types the standard length and up to seven
// piece types.
#pragma once

#include "run/run_state.h"

namespace pq35 {

enum class JobEntryResult {
  Taken,             ///< a standard length and zero to seven piece types are in the job
  NoStandardLength,  ///< input ended before a standard length was taken
};

/// Runs the dialog and leaves what was typed in state.job.standardLength and its entries.
JobEntryResult enterJob(RunState& state);

}  // namespace pq35

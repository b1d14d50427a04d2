// One run of the program: the six stages in their fixed order, ending with the last key's code.
#pragma once

#include <string>

#include "run/run_state.h"

namespace pq35 {

struct RunOutcome {
  int exitStatus = 0;
  std::string message;  ///< for standard error, when the run could not go on; else empty
  /// For standard error once the terminal is back, when pq-35.doc was not written: why.
  std::string manualFailure;
};

/// Writes the manual, shows the title, takes the job, prepares it, plans and reports it, and
/// shows the closing screen, whose last key's code is the exit status. When input ends before a
/// standard length or before any piece type was typed, the run stops there with status 1 and a
/// message, and the report file is left as it was.
RunOutcome runProgram(RunState& state);

}  // namespace pq35

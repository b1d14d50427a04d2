#include "run/run_sequence.h"

#include "job/job_entry.h"
#include "job/job_preparation.h"
#include "run/plan_and_report.h"
#include "texts/closing_screen.h"
#include "texts/manual_file.h"
#include "texts/title_screen.h"

namespace pq35 {

RunOutcome runProgram(RunState& state) {
  RunOutcome outcome;
  outcome.manualFailure = writeManualFile(state.directory, state.descrambleCounter);
  showTitleScreen(state.console, state.descrambleCounter);
  // Input that ends this early is a lost connection or a script cut short, not a job: the
  // earlier report stays as it was.
  switch (enterJob(state.console, state.job)) {
  case JobEntryResult::NoStandardLength:
    outcome.exitStatus = 1;
    outcome.message = "pq35: input ended before a standard length was entered; nothing was planned";
    return outcome;
  case JobEntryResult::NoPieceType:
    outcome.exitStatus = 1;
    outcome.message = "pq35: input ended before a piece type was entered; nothing was planned";
    return outcome;
  case JobEntryResult::Taken:
    break;
  }
  prepareJob(state.job);
  planAndReport(state);
  outcome.exitStatus = showClosingScreen(state.console, state.reportFile);
  return outcome;
}

}  // namespace pq35

#include "run/run_sequence.h"

#include "job/job_entry.h"
#include "job/job_preparation.h"
#include "run/plan_and_report.h"
#include "texts/closing_screen.h"
#include "texts/manual_file.h"
#include "texts/title_screen.h"

namespace pq35 {

RunOutcome runProgram(RunState& state) {
  writeManualFile(state.directory, state.descrambleCounter);
  showTitleScreen(state.console, state.descrambleCounter);
  // Input that ends this early is a lost connection or a script cut short, not a job: the
  // earlier report stays as it was.
  switch (enterJob(state.console, state.job)) {
  case JobEntryResult::NoStandardLength:
    return {1, "pq35: input ended before a standard length was entered; nothing was planned"};
  case JobEntryResult::NoPieceType:
    return {1, "pq35: input ended before a piece type was entered; nothing was planned"};
  case JobEntryResult::Taken:
    break;
  }
  prepareJob(state.job);
  planAndReport(state);
  return {showClosingScreen(state.console, state.reportFile), {}};
}

}  // namespace pq35

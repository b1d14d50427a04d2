#include "run/run_sequence.h"

#include "job/job_entry.h"
#include "run/plan_and_report.h"
#include "texts/closing_screen.h"
#include "texts/manual_file.h"
#include "texts/title_screen.h"

namespace pq35 {

RunOutcome runProgram(RunState& state) {
  writeManualFile(state.directory, state.descrambleCounter);
  showTitleScreen(state.console, state.descrambleCounter);
  if (enterJob(state.console, state.job) == JobEntryResult::NoStandardLength) {
    return {1, "pq35: input ended before a standard length was entered; nothing was planned"};
  }
  prepareJob(state.job);
  planAndReport(state);
  return {showClosingScreen(state.console, state.reportFile), {}};
}

}  // namespace pq35

#include "job/job_entry.h"

namespace pq35 {

// Placeholder until the dialog lands: reads a standard length and piece lines up to "0 0",
// and takes no piece type.
JobEntryResult enterJob(RunState& state) {
  state.console.clearScreen();
  for (PieceEntry& entry : state.job.entries) {
    entry = PieceEntry{1.0f, 0};
  }
  float length = 0.0f;
  while (length <= 0.0f) {
    ReadResult read = state.console.readFormatted("%f", &length);
    if (read.ended) {
      return JobEntryResult::NoStandardLength;
    }
    if (read.stored == 0) {
      state.console.discardTypedLine();
    }
  }
  state.job.standardLength = length;
  float pieceLength = 1.0f;
  long count = 1;
  while (pieceLength != 0.0f || count != 0) {
    ReadResult read = state.console.readFormatted("%f  %ld", &pieceLength, &count);
    if (read.ended) {
      break;
    }
    if (read.stored < 2) {
      state.console.discardTypedLine();
    }
  }
  return JobEntryResult::Taken;
}

}  // namespace pq35

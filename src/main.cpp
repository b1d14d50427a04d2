// PQ-35: plans how to cut pieces from standard bars with the least waste.
#include <cstdio>
#include <exception>
#include <new>

#include "common/fatal_signals.h"
#include "common/out_of_memory.h"
#include "console/console_factory.h"
#include "run/run_sequence.h"
#include "run/standard_streams.h"

int main() {
  pq35::installOutOfMemoryEnd();
  pq35::prepareStandardStreams();
  pq35::installFatalSignalHandlers();
  pq35::RunOutcome outcome;
  try {
    std::unique_ptr<pq35::Console> console = pq35::makeConsole();
    pq35::RunState state(*console);
    outcome = pq35::runProgram(state);
    console->finish();
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s\n", pq35::OutOfMemoryMessage);
    return pq35::OutOfMemoryStatus;
  } catch (const std::exception& error) {
    // The console is gone by now, so the terminal is back to normal for the message.
    std::fprintf(stderr, "pq35: %s\n", error.what());
    return 70;
  }
  if (!outcome.manualFailure.empty()) {
    std::fprintf(stderr, "pq35: pq-35.doc was not written: %s\n", outcome.manualFailure.c_str());
  }
  if (!outcome.message.empty()) {
    std::fprintf(stderr, "%s\n", outcome.message.c_str());
  }
  return outcome.exitStatus;
}

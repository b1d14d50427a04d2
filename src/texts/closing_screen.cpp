#include "texts/closing_screen.h"

namespace pq35 {

// Placeholder until the stored texts land: one key clears the report, the last key's code ends
// the run.
int showClosingScreen(RunState& state) {
  state.console.readKey();
  state.console.clearScreen();
  return state.console.readKey();
}

}  // namespace pq35

#include "texts/title_screen.h"

namespace pq35 {

// Placeholder until the stored texts land: waits for the key only.
void showTitleScreen(RunState& state) { state.console.readKey(); }

}  // namespace pq35

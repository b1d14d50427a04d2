#include "console/input_wait.h"

namespace pq35 {

// Under Node.js the standard input is read with blocking reads, which emscripten's poll cannot
// wait on: a read is always taken to be ready. A byte 0 at the very end of what a pipe holds so
// far then waits for the byte after it (or the end of the input) rather than at most a moment.
bool waitForInput(int /*descriptor*/, int /*milliseconds*/) { return true; }

}  // namespace pq35

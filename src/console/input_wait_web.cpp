#include <unistd.h>

#include <cerrno>

#include "console/input_wait.h"

namespace pq35 {

// Under Node.js the standard input is read with blocking reads, which emscripten's poll cannot
// wait on: a read is always taken to be ready. A byte 0 at the very end of what a pipe holds so
// far then waits for the byte after it (or the end of the input) rather than at most a moment.
bool waitForInput(int /*descriptor*/, int /*milliseconds*/) { return true; }

long readInput(int descriptor, char* buffer, std::size_t size) {
  ssize_t got = 0;
  do {
    got = ::read(descriptor, buffer, size);
  } while (got < 0 && errno == EINTR);
  return static_cast<long>(got);
}

}  // namespace pq35

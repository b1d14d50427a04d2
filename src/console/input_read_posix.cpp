#include <unistd.h>

#include <cerrno>

#include "console/input_wait.h"

namespace pq35 {

// The web build reads through emscripten's POSIX layer too, so this serves it as well.
long readInput(int descriptor, char* buffer, std::size_t size) {
  ssize_t got = 0;
  do {
    got = ::read(descriptor, buffer, size);
  } while (got < 0 && errno == EINTR);
  return static_cast<long>(got);
}

}  // namespace pq35

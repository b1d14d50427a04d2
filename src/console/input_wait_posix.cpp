#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "console/input_wait.h"

namespace pq35 {

bool waitForInput(int descriptor, int milliseconds) {
  pollfd ready{descriptor, POLLIN, 0};
  int count = 0;
  do {
    count = ::poll(&ready, 1, milliseconds);
  } while (count < 0 && errno == EINTR);
  return count != 0;
}

long readInput(int descriptor, char* buffer, std::size_t size) {
  ssize_t got = 0;
  do {
    got = ::read(descriptor, buffer, size);
  } while (got < 0 && errno == EINTR);
  return static_cast<long>(got);
}

}  // namespace pq35

/*
 * Asks poll about the one descriptor; only a count of 0, time run out, gives false.
 */
#include <poll.h>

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

}  // namespace pq35

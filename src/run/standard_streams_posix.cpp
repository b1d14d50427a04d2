#include <fcntl.h>
#include <unistd.h>

#include "run/standard_streams.h"

namespace pq35 {

void prepareStandardStreams() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    // The lower ones are open by now, so open() gives this very number.
    if (::fcntl(descriptor, F_GETFD) < 0) {
      ::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
  }
}

}  // namespace pq35

#include <fcntl.h>
#include <unistd.h>

#include "run/standard_streams.h"

namespace pq35 {

void prepareStandardStreams() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) >= 0) {
      continue;
    }
    int opened = ::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened < 0) {
      // No null device to be had (a bare chroot, or one that cannot be written): the root
      // directory holds the number instead. Reading it and writing it fail, as on a closed
      // stream, and no file that the run makes can take the stream's place.
      opened = ::open("/", O_RDONLY | O_DIRECTORY);
    }
    // The lower numbers are open by now, so the open gave this very one; should it not have,
    // the descriptor is moved there.
    if (opened >= 0 && opened != descriptor) {
      ::dup2(opened, descriptor);
      ::close(opened);
    }
  }
}

}  // namespace pq35

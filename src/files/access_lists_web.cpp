#include <sys/stat.h>

#include "files/access_lists.h"

namespace pq35 {

// Emscripten's file systems keep no ACLs: the permission bits are all there is.

void giveNewFileAccess(int descriptor, const std::filesystem::path&) {
  const mode_t mask = ::umask(0);  // read only by setting it; one thread, so set straight back
  ::umask(mask);
  ::fchmod(descriptor, 0666 & ~mask);
}

void takeAccessOf(int descriptor, const std::filesystem::path&, mode_t mode) {
  ::fchmod(descriptor, mode);
}

}  // namespace pq35

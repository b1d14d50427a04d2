/*
 * Lowers the process's file size limit and restores it, with the signal handler, on destruction.
 */
#include "support/file_size_limit.h"

namespace pq35::testing {

FileSizeLimit::FileSizeLimit(std::size_t bytes) {
  ::getrlimit(RLIMIT_FSIZE, &old_);
  oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_;
  // Only the soft limit drops, so it can be raised again.
  small.rlim_cur = bytes;
  active_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
}

FileSizeLimit::~FileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &old_);
  std::signal(SIGXFSZ, oldHandler_);
}

}  // namespace pq35::testing

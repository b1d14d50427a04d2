// Makes this process's writes fail past a few bytes, as a full disk would, for as long as the
// object lives.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstddef>

namespace pq35::testing {

class FileSizeLimit {
 public:
  /// Files may grow to `bytes`; a write past that fails (EFBIG) instead of raising SIGXFSZ.
  explicit FileSizeLimit(std::size_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  /// Whether the limit could be set.
  bool active() const { return active_; }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = SIG_DFL;
  bool active_ = false;
};

}  // namespace pq35::testing

// The file-creation mask (umask) set for a while, for tests of the permissions new files get.
#pragma once

#include <sys/stat.h>

namespace pq35::testing {

/// Sets the file-creation mask while it lives, and puts the earlier one back.
class FileCreationMask {
 public:
  explicit FileCreationMask(mode_t mask) : earlier_(::umask(mask)) {}
  ~FileCreationMask() { ::umask(earlier_); }
  FileCreationMask(const FileCreationMask&) = delete;
  FileCreationMask& operator=(const FileCreationMask&) = delete;

 private:
  mode_t earlier_;
};

}  // namespace pq35::testing

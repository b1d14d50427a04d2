// Which file a name stands for, whatever the name: to tell whether a name still names the file
// that the run made.
#pragma once

#include <cstdint>

namespace pq35 {

/// A file's identity on its file system (on POSIX its device and inode number; elsewhere what
/// the system offers in their place). Two equal identities are the same file.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

}  // namespace pq35

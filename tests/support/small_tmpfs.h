// A small file system of its own (tmpfs) mounted for one test, to fill it up or make it
// read-only. Needs root (or CAP_SYS_ADMIN); tests skip when it cannot be mounted.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "support/temp_directory.h"

namespace pq35::testing {

class SmallTmpfs {
 public:
  /// Mounts a tmpfs of `pages` pages of 4096 bytes on a fresh directory.
  explicit SmallTmpfs(std::size_t pages);
  /// Unmounts it (lazily, should something still be open in it).
  ~SmallTmpfs();
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  /// Whether it is mounted; when not, `whyNot` says why (for the skip message).
  bool mounted() const { return mounted_; }
  const std::string& whyNot() const { return whyNot_; }
  const std::filesystem::path& path() const { return place_.path(); }

  /// Fills the file system with one file until only `pagesLeft` pages are free.
  void fillLeaving(std::size_t pagesLeft);
  /// Makes it read-only; false when that fails.
  bool makeReadOnly();

 private:
  TempDirectory place_;
  bool mounted_ = false;
  std::string whyNot_;
};

}  // namespace pq35::testing

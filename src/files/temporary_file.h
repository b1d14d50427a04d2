// A file made under a temporary name: it is removed again when it goes, and when a signal ends
// the run, unless it has been put in the place of its target whole.
#pragma once

#include <filesystem>
#include <string>

#include "files/file_system.h"

namespace pq35 {

class TemporaryFile {
 public:
  /// Makes a new file exclusively under `path` itself (see `OwnedFile::create`).
  static TemporaryFile create(const std::filesystem::path& path);
  /// Makes a new file exclusively under a fresh name beside `target`, in the same directory:
  /// target's name, ".tmp-" and six random letters or digits ("pq35.tmp-q3ZbX0"), trying
  /// other names while one is taken by something else.
  static TemporaryFile createBeside(const std::filesystem::path& target);

  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&& other) noexcept;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  /// Closes the file and removes its name, if that still names this file.
  ~TemporaryFile();

  OwnedFile& file() { return file_; }
  const OwnedFile& file() const { return file_; }

  /// Makes the file durable, closes it and renames it over `target`, all when nothing has failed
  /// so far, and only while its temporary name still names it. Returns the reason when it was
  /// not put in place (empty on success); the temporary name is gone afterwards either way, and
  /// `target` is then as it was.
  std::string closeAndReplace(const std::filesystem::path& target);

 private:
  explicit TemporaryFile(OwnedFile file);
  /// Closes the file and removes its temporary name, if that still names it.
  void discard();
  /// The temporary name is no longer ours to remove.
  void forgetName();

  OwnedFile file_;
  int registration_ = -1;  // with the fatal-signal cleanup, while the name is ours to remove
  bool named_ = false;     // the temporary name was made by us and not yet removed or renamed
};

}  // namespace pq35

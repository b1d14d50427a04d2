// A file written apart from its target and put in the target's place only once whole: where the
// file system can, it has no name at all until then, so that even a run killed by SIGKILL leaves
// nothing behind; else it is named beside the target and removed again when it goes, or when a
// signal ends the run.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "files/file_system.h"

namespace pq35 {

class TemporaryFile {
 public:
  /// Makes a new file for `target`, in the same directory, to be put in its place by
  /// `closeAndReplace`. The file's temporary name, the one it has just before it takes the
  /// target's, is `temporaryName` where one is given, else target's name, ".tmp-" and six random
  /// letters or digits ("pq35.tmp-q3ZbX0"), trying other names while one is taken. Leftovers of
  /// this user's earlier runs under those names go first (see `removeLeftover`); where the
  /// given temporary name holds anything else, or the directory allows no removal (append-only),
  /// nothing is made and the result says why.
  static TemporaryFile createFor(const std::filesystem::path& target,
                                 std::optional<std::filesystem::path> temporaryName = {});
  /// As `createFor`, but the file is named from the start, as it is where the file system makes
  /// no unnamed files (and as the tests make it, to try that way on any file system).
  static TemporaryFile createNamed(const std::filesystem::path& target,
                                   std::optional<std::filesystem::path> temporaryName = {});

  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&& other) noexcept;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  /// Closes the file and removes its name, if it has one that still names this file.
  ~TemporaryFile();

  OwnedFile& file() { return file_; }
  const OwnedFile& file() const { return file_; }

  /// When nothing has failed so far: makes the file durable, gives it the target's permissions
  /// (see `OwnedFile::takePermissionsFor`), names it, renames it over the target while its
  /// temporary name still names it, makes the rename durable, and checks that the target now
  /// names this very file. Returns the reason when the target does not hold it (empty on
  /// success); the temporary name is gone afterwards either way, and the target is as it was
  /// unless something else was put in the way of the rename ("another file took its place").
  std::string closeAndReplace(const std::filesystem::path& target);

 private:
  TemporaryFile(OwnedFile file, std::optional<std::filesystem::path> temporaryName);
  /// Frees the names the file may take; the reason when it cannot be made there.
  static std::string prepareNames(const std::filesystem::path& target,
                                  const std::optional<std::filesystem::path>& temporaryName);
  static TemporaryFile makeNamed(const std::filesystem::path& target,
                                 std::optional<std::filesystem::path> temporaryName);
  /// Gives an unnamed file its temporary name beside `target`; the reason when it cannot.
  std::string name(const std::filesystem::path& target);
  /// From now on the name is removed when the file goes or a signal ends the run.
  void adoptName();
  /// Closes the file and removes its temporary name, if that still names it.
  void discard();
  /// The temporary name is no longer ours to remove.
  void forgetName();

  OwnedFile file_;
  std::optional<std::filesystem::path> temporaryName_;  // the name to give it, when given
  int registration_ = -1;  // with the fatal-signal cleanup, while the name is ours to remove
  bool named_ = false;     // the temporary name was made by us and not yet removed or renamed
};

}  // namespace pq35

// A file written apart from its target and put in the target's place only once whole: where the
// file system can, it has no name at all until then, so that even a run killed by SIGKILL leaves
// nothing behind; else it is named beside the target and removed again when it goes, or when a
// signal ends the run.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "files/file_operations.h"
#include "files/file_system.h"

namespace pq35 {

/// What `TemporaryFile::closeAndReplace` made of its target.
struct Replacement {
  /// Why the target does not hold the whole file; empty when it does or did.
  std::string failure;
  /// The target held the whole file, but another file with other bytes stands there now (as
  /// another run's, which replaced it in turn).
  bool replacedSince = false;
};

class TemporaryFile {
 public:
  /// Makes a new file for `target`, in the same directory, to be put in its place by
  /// `closeAndReplace`. The file's temporary name, the one it has just before it takes the
  /// target's, is `temporaryName` where one is given, else target's name, ".tmp-" and six random
  /// letters or digits ("pq35.tmp-q3ZbX0"), trying other names while one is taken. Leftovers of
  /// this user's earlier runs under those names go first (see `removeLeftover`); where the
  /// given temporary name holds anything else, or the directory allows no removal (append-only),
  /// nothing is made and the result says why.
  /// Every operation on the file system goes through `operations`, which must outlive the file.
  /// `beginning` is how every file the program writes for `target` begins, its bytes as they
  /// reach the file: on Windows a file under a temporary name that disagrees with it is no
  /// leftover (see `removeLeftover`).
  static TemporaryFile createFor(const std::filesystem::path& target,
                                 std::optional<std::filesystem::path> temporaryName = {},
                                 FileOperations& operations = systemFileOperations(),
                                 std::string beginning = {});

  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&& other) noexcept;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  /// Closes the file and removes its name, if it has one that still names this file.
  ~TemporaryFile();

  OwnedFile& file() { return file_; }
  const OwnedFile& file() const { return file_; }
  /// Appends `bytes` to the file (see `OwnedFile::write`).
  bool write(std::string_view bytes) { return operations_->write(file_, bytes); }

  /// When nothing has failed so far: makes the file durable, gives it the target's permissions
  /// (see `OwnedFile::takePermissionsFor`), names it, renames it over the target while its
  /// temporary name still names it, checks at once that the target names this very file, and
  /// makes the rename durable. The result says why when the target does not hold it; the
  /// temporary name is gone afterwards either way, and the target is as it was unless something
  /// else was put in the way of the rename ("another file took its place"). A target that holds
  /// bytes equal to this file's, whoever put them there, is no failure. Where nobody but this
  /// user may replace entries of the directory (see `othersMayReplaceEntries`), a target that
  /// holds other bytes held this file first: no failure either, and the result says so.
  Replacement closeAndReplace(const std::filesystem::path& target);

 private:
  TemporaryFile(OwnedFile file, std::optional<std::filesystem::path> temporaryName,
                FileOperations& operations, std::string beginning);
  /// Frees the names the file may take; the reason when it cannot be made there.
  static std::string prepareNames(const std::filesystem::path& target,
                                  const std::optional<std::filesystem::path>& temporaryName,
                                  FileOperations& operations, std::string_view beginning);
  static TemporaryFile makeNamed(const std::filesystem::path& target,
                                 std::optional<std::filesystem::path> temporaryName,
                                 FileOperations& operations, std::string beginning);
  /// Frees a given temporary name of this user's leftover, waiting a little for a live run that
  /// holds it. The reason when it stays taken; empty when it is free.
  static std::string freeGivenName(const std::filesystem::path& name, FileOperations& operations,
                                   std::string_view beginning);
  static std::filesystem::path randomNameBeside(const std::filesystem::path& target,
                                                FileOperations& operations);
  /// What the target holds after the rename; closes the file and makes the rename durable.
  Replacement settle(const std::filesystem::path& target);
  /// Whether `target` holds a regular file with the bytes of this one.
  bool targetHoldsTheSameBytes(const std::filesystem::path& target);
  /// Gives an unnamed file its temporary name beside `target`; the reason when it cannot.
  std::string name(const std::filesystem::path& target);
  /// From now on the name is removed when the file goes or a signal ends the run.
  void adoptName();
  /// Closes the file and removes its temporary name, if that still names it.
  void discard();
  /// The temporary name is no longer ours to remove.
  void forgetName();

  FileOperations* operations_;
  OwnedFile file_;
  std::optional<std::filesystem::path> temporaryName_;  // the name to give it, when given
  std::string beginning_;                               // how every file for the target begins
  int registration_ = -1;  // with the fatal-signal cleanup, while the name is ours to remove
  bool named_ = false;     // the temporary name was made by us and not yet removed or renamed
};

}  // namespace pq35

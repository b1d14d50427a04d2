// The file operations a run needs, each with the guarantee that keeps the user's files safe:
// files are made exclusively and never through a link, read back through their own handle,
// removed by name only while the name still names them, and put in place of an earlier file by
// one rename. Implemented per platform in file_system_<platform>.cpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/file_identity.h"

namespace pq35 {

/// A regular file that this run created itself, open for writing and reading; closed when it
/// goes. It never removes or renames anything by itself.
class OwnedFile {
 public:
  /// Creates `path` as a new, empty regular file, exclusively: it fails when anything at all
  /// stands under that name (a file, a directory, a FIFO, a link, even a link to nothing), so no
  /// link is ever followed. Made readable and writable by its owner alone (see
  /// `takePermissionsFor`), and marked as held by a live run while it is open (see
  /// `removeLeftover`). The result is not open when the file could not be made, and says why.
  static OwnedFile create(const std::filesystem::path& path);
  /// Creates a new, empty regular file in `directory` that has no name yet (Linux's O_TMPFILE),
  /// made and marked as `create` makes them; `linkAs` names it once it is whole, so that a run
  /// killed before then leaves nothing behind. Nothing where the platform or the file system
  /// cannot make such a file (the caller then makes a named one); else the file, not open when
  /// it could not be made, with the reason.
  static std::optional<OwnedFile> createUnnamed(const std::filesystem::path& directory);
  /// A file that is not open and gives `reason` as its failure.
  static OwnedFile failed(std::string reason);

  OwnedFile(OwnedFile&& other) noexcept;
  OwnedFile& operator=(OwnedFile&& other) noexcept;
  OwnedFile(const OwnedFile&) = delete;
  OwnedFile& operator=(const OwnedFile&) = delete;
  ~OwnedFile();

  bool isOpen() const { return handle_ != ClosedHandle; }
  /// The name the file was created or linked under; empty while it has none.
  const std::filesystem::path& path() const { return path_; }
  bool isUnnamed() const { return path_.empty(); }
  /// The identity of the file as it was created.
  FileIdentity identity() const { return identity_; }

  /// Appends all of `bytes`, retrying after interruptions. False when not every byte arrived
  /// (the first failure's reason is kept); after a failure nothing more is written.
  bool write(std::string_view bytes);
  /// Reads the whole file from its start through this very handle: the bytes written to it,
  /// whatever has been put under its name since. Nothing when it cannot be read.
  std::optional<std::string> readAll();
  /// Makes what was written durable on the disk, so that a rename that follows never puts an
  /// empty or cut-short file in place after a crash. False when the system reports a failure.
  bool sync();
  /// Closes the file. Returns whether nothing has failed since it was created; closing twice is
  /// harmless.
  bool close();

  /// Gives a file from `createUnnamed` the name `path`, exclusively, as `create` would: false
  /// when anything stands there (`nameWasTaken` then says so) or the name cannot be made, with
  /// the reason kept as the failure unless the name was taken.
  bool linkAs(const std::filesystem::path& path);
  /// Gives the file, made private, the permissions of the file it is to replace: those of the
  /// regular file `earlier` (a link there is not followed), its access ACL included, with write
  /// permission for its owner, and first its owner and its group, each where the process may
  /// set it; where no regular file stands under `earlier`, exactly those that open(2) with mode
  /// 0666 gives any new file there (see `giveNewFileAccess`). Nothing on Windows, where the new
  /// file is never read-only.
  void takePermissionsFor(const std::filesystem::path& earlier);

  /// Whether nothing has failed so far.
  bool good() const { return failure_.empty(); }
  /// Keeps `reason` as the failure unless one is kept already; nothing more is written after it.
  void fail(std::string reason);
  /// A short reason for the first failure, at most about 30 characters ("permission denied",
  /// "the disk is full", "file too large", "a directory is in the way", ...); empty when none.
  const std::string& failure() const { return failure_; }
  /// Whether `create` or `linkAs` failed because something already stood under the name (or, for
  /// `create`, another run's cleanup held the file just made).
  bool nameWasTaken() const { return nameWasTaken_; }

 private:
  // The system's handle: a descriptor on POSIX, a HANDLE on Windows.
  using Handle = std::intptr_t;
  static constexpr Handle ClosedHandle = -1;

  OwnedFile() = default;

  Handle handle_ = ClosedHandle;
  std::filesystem::path path_;
  FileIdentity identity_{};
  std::string failure_;
  bool nameWasTaken_ = false;
};

/// The identity of the file that `path` names itself (a link is not followed); nothing when
/// there is no such entry.
std::optional<FileIdentity> identityOf(const std::filesystem::path& path);

/// The bytes of the regular file that `path` names itself (a link is not followed, nor is a
/// FIFO opened); nothing when there is no such file or it cannot be read.
std::optional<std::string> readRegularFile(const std::filesystem::path& path);

/// Removes `path` if it still names the file `identity` (checked without following a link);
/// anything else under that name is left alone. Returns whether it was removed.
bool removeIfSameFile(const std::filesystem::path& path, FileIdentity identity);

/// What `removeLeftover` found under a name.
enum class Leftover {
  None,     ///< nothing stood there, or a leftover did and was removed: the name is free
  Held,     ///< this user's file that a live run is still writing stands there
  Foreign,  ///< something else stands there (another user's, not a regular file) and stays
};

/// Removes what an earlier run of this user left under `path`: a regular file (a read-only one
/// too) with that one name, that the running user owns and that no live run holds open (see
/// `OwnedFile::create`). A link, a directory, a FIFO, a file with other names too, another
/// user's file and a file still being written are left alone. On Windows, where owners are
/// not compared and a run killed leaves no mark, a leftover is a regular file with one name,
/// not a reparse point, that no process holds open and whose bytes agree with `beginning` (the
/// fixed start of what the program writes under that name) as far as either goes: an empty
/// file agrees, and so does any file where `beginning` is empty. On POSIX the lock a live run
/// holds tells, and `beginning` is not looked at.
Leftover removeLeftover(const std::filesystem::path& path, std::string_view beginning = {});

/// Removes every leftover (as `removeLeftover` tells them, with `beginning`) in `directory`
/// whose name is `prefix` followed by six letters or digits, as `TemporaryFile::createFor`
/// names them.
void removeLeftoversNamed(const std::filesystem::path& directory, std::string_view prefix,
                          std::string_view beginning = {});

/// Whether entries of `directory` may be removed and renamed: false for a directory marked
/// append-only or immutable, where a temporary file, once named, could never go again.
bool directoryAllowsRemoval(const std::filesystem::path& directory);

/// Whether a user other than the running one (root aside) may rename a file over one of the
/// running user's entries in `directory`: true where the directory is another's or others may
/// write it, unless it is sticky (as /tmp is) and the running user's or root's. True where it
/// cannot be told.
bool othersMayReplaceEntries(const std::filesystem::path& directory);

/// Makes the entries of `directory` durable, so that a rename just made survives a crash.
/// Empty on success, where the system keeps nothing to sync, and where the directory cannot be
/// opened (one that may be written but not read): nothing is synced then. Else a short reason.
std::string syncDirectory(const std::filesystem::path& directory);

/// Puts the file named `from` in the place of `to` by one rename in the same directory: at every
/// moment `to` names either what it named before or the whole new file. A link under `to` is
/// replaced itself, never followed; a read-only file is replaced too. Empty on success, else a
/// short reason, as `OwnedFile::failure` gives: "a directory is in the way" when `to` is a
/// directory, "permission denied" when the directory may not be changed, and so on.
std::string renameOver(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace pq35

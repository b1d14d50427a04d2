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
  /// link is ever followed. Read and write for the owner, read for others, as the file-creation
  /// mask allows. The result is not open when the file could not be made, and says why.
  static OwnedFile create(const std::filesystem::path& path);

  OwnedFile(OwnedFile&& other) noexcept;
  OwnedFile& operator=(OwnedFile&& other) noexcept;
  OwnedFile(const OwnedFile&) = delete;
  OwnedFile& operator=(const OwnedFile&) = delete;
  ~OwnedFile();

  bool isOpen() const { return handle_ != ClosedHandle; }
  /// The name the file was created under.
  const std::filesystem::path& path() const { return path_; }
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

  /// Whether nothing has failed so far.
  bool good() const { return failure_.empty(); }
  /// A short reason for the first failure, at most about 30 characters ("permission denied",
  /// "the disk is full", "file too large", "a directory is in the way", ...); empty when none.
  const std::string& failure() const { return failure_; }
  /// Whether `create` failed because something already stood under the name.
  bool nameWasTaken() const { return nameWasTaken_; }

 private:
  // The system's handle: a descriptor on POSIX, a HANDLE on Windows.
  using Handle = std::intptr_t;
  static constexpr Handle ClosedHandle = -1;

  OwnedFile() = default;
  void fail(std::string reason);

  Handle handle_ = ClosedHandle;
  std::filesystem::path path_;
  FileIdentity identity_{};
  std::string failure_;
  bool nameWasTaken_ = false;
};

/// The identity of the file that `path` names itself (a link is not followed); nothing when
/// there is no such entry.
std::optional<FileIdentity> identityOf(const std::filesystem::path& path);

/// Removes `path` if it still names the file `identity` (checked without following a link);
/// anything else under that name is left alone. Returns whether it was removed.
bool removeIfSameFile(const std::filesystem::path& path, FileIdentity identity);

/// Removes what an earlier run may have left under `path`, a read-only file too; a link is
/// removed itself, never what it points to. A directory, or nothing at all, is left as it is.
void removeLeftover(const std::filesystem::path& path);

/// Puts the file named `from` in the place of `to` by one rename in the same directory: at every
/// moment `to` names either what it named before or the whole new file. A link under `to` is
/// replaced itself, never followed; a read-only file is replaced too. Empty on success, else a
/// short reason, as `OwnedFile::failure` gives: "a directory is in the way" when `to` is a
/// directory, "permission denied" when the directory may not be changed, and so on.
std::string renameOver(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace pq35

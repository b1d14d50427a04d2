// File operations for tests: the system's own, on real files, with every call recorded and the
// faults that other runs and full or failing disks cause made to happen on demand.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/file_operations.h"

namespace pq35::testing {

class RecordingFileOperations final : public FileOperations {
 public:
  /// One line per call: the operation and the file names (last parts only) it was given, as
  /// "create pq35.tmp-abcdef", "rename pq35.tmp-abcdef pq35", "wait".
  std::vector<std::string> calls;

  /// False: the file system makes no unnamed files, so temporary files are named from the start.
  bool unnamedFiles = true;
  /// So many names that `create` or `linkAs` is given are taken first, each by a file of another
  /// run's that is put there just before (and stays).
  int namesTaken = 0;
  /// A given temporary name that another live run holds: `removeLeftover` finds that run's file
  /// there, held, until `waitFor` has been called this often; then the file is gone.
  int waitsWhileHeld = 0;
  /// Called just before a rename, with its two names (to plant a file under the first).
  std::function<void(const std::filesystem::path&, const std::filesystem::path&)> beforeRename;
  /// Called just after a rename that succeeded, with its two names (to replace the second).
  std::function<void(const std::filesystem::path&, const std::filesystem::path&)> afterRename;
  /// Called as a directory is synced, with its name (to replace a file there some time after
  /// its rename).
  std::function<void(const std::filesystem::path&)> whileSyncingDirectory;
  /// Where not empty, every `sync` of a file fails with this reason.
  std::string syncRefusal;
  /// Where not empty, every `syncDirectory` fails with this reason.
  std::string directorySyncRefusal;
  /// Where given, the bytes that reach files in all: the write that passes it is cut short
  /// there and fails with "the disk is full".
  std::optional<std::size_t> writeLimit;

  /// The calls whose line starts with `operation` and a space.
  std::vector<std::string> callsOf(const std::string& operation) const;

  OwnedFile create(const std::filesystem::path& path) override;
  std::optional<OwnedFile> createUnnamed(const std::filesystem::path& directory) override;
  bool write(OwnedFile& file, std::string_view bytes) override;
  bool sync(OwnedFile& file) override;
  bool linkAs(OwnedFile& file, const std::filesystem::path& path) override;
  void takePermissionsFor(OwnedFile& file, const std::filesystem::path& earlier) override;
  std::optional<FileIdentity> identityOf(const std::filesystem::path& path) override;
  std::optional<std::string> readRegularFile(const std::filesystem::path& path) override;
  bool removeIfSameFile(const std::filesystem::path& path, FileIdentity identity) override;
  Leftover removeLeftover(const std::filesystem::path& path, std::string_view beginning) override;
  void removeLeftoversNamed(const std::filesystem::path& directory, std::string_view prefix,
                            std::string_view beginning) override;
  bool directoryAllowsRemoval(const std::filesystem::path& directory) override;
  bool othersMayReplaceEntries(const std::filesystem::path& directory) override;
  std::string syncDirectory(const std::filesystem::path& directory) override;
  std::string renameOver(const std::filesystem::path& from,
                         const std::filesystem::path& to) override;
  void waitFor(std::chrono::milliseconds time) override;
  std::string randomSuffix() override;

 private:
  void record(const std::string& operation, const std::filesystem::path& first = {},
              const std::filesystem::path& second = {});
  /// Takes `path` for another run when names are still to be taken.
  void takeIfDue(const std::filesystem::path& path);

  FileOperations& system_ = systemFileOperations();
  std::size_t written_ = 0;
  std::optional<std::filesystem::path> heldName_;  // where the other run's held file stands
};

}  // namespace pq35::testing

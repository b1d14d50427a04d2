// The file operations that a temporary file is made, written and put in place with, behind one
// small interface, so that the tests can record them and make any of them fail.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/file_identity.h"
#include "files/file_system.h"

namespace pq35 {

/// Each operation does what the function or member of file_system.h of the same name does.
class FileOperations {
 public:
  virtual ~FileOperations() = default;

  virtual OwnedFile create(const std::filesystem::path& path) = 0;
  virtual std::optional<OwnedFile> createUnnamed(const std::filesystem::path& directory) = 0;
  virtual bool write(OwnedFile& file, std::string_view bytes) = 0;
  virtual bool sync(OwnedFile& file) = 0;
  virtual bool linkAs(OwnedFile& file, const std::filesystem::path& path) = 0;
  virtual void takePermissionsFor(OwnedFile& file, const std::filesystem::path& earlier) = 0;

  virtual std::optional<FileIdentity> identityOf(const std::filesystem::path& path) = 0;
  /// The bytes of the regular file that `path` names itself (a link is not followed); nothing
  /// when there is none or it cannot be read.
  virtual std::optional<std::string> readRegularFile(const std::filesystem::path& path) = 0;
  virtual bool removeIfSameFile(const std::filesystem::path& path, FileIdentity identity) = 0;
  virtual Leftover removeLeftover(const std::filesystem::path& path,
                                  std::string_view beginning) = 0;
  virtual void removeLeftoversNamed(const std::filesystem::path& directory, std::string_view prefix,
                                    std::string_view beginning) = 0;
  virtual bool directoryAllowsRemoval(const std::filesystem::path& directory) = 0;
  virtual bool othersMayReplaceEntries(const std::filesystem::path& directory) = 0;
  virtual std::string syncDirectory(const std::filesystem::path& directory) = 0;
  virtual std::string renameOver(const std::filesystem::path& from,
                                 const std::filesystem::path& to) = 0;

  /// Waits `time` for another run to let go of a name.
  virtual void waitFor(std::chrono::milliseconds time) = 0;
  /// Six random letters or digits, for a temporary name.
  virtual std::string randomSuffix() = 0;
};

/// The system's own file operations; they keep no state.
FileOperations& systemFileOperations();

}  // namespace pq35

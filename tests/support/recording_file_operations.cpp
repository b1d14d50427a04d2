/*
 * Stands between the code under test and the real file operations, logging calls as text and then
 * passing them on to `system_`. Settings made by a test can turn a call into a failure, let
 * another run seem to take or hold a name, or run a hook around a step. The log line is written
 * before such a setting acts, so refused calls appear in it too. The simulated other run leaves
 * real files on disk, which the real operations then meet.
 */
#include "support/recording_file_operations.h"

#include <fstream>

namespace pq35::testing {

std::vector<std::string> RecordingFileOperations::callsOf(const std::string& operation) const {
  std::vector<std::string> found;
  for (const std::string& call : calls) {
    // The added space keeps "sync" from matching "syncDirectory"; the equality catches operations
    // logged without a path, such as "write".
    if (call.starts_with(operation + " ") || call == operation) {
      found.push_back(call);
    }
  }
  return found;
}

void RecordingFileOperations::record(const std::string& operation,
                                     const std::filesystem::path& first,
                                     const std::filesystem::path& second) {
  std::string line = operation;
  for (const std::filesystem::path* path : {&first, &second}) {
    if (!path->empty()) {
      // Only the last path component is logged, so expected lines do not depend on where the
      // test's directory lies.
      line += " " + path->filename().string();
    }
  }
  calls.push_back(line);
}

void RecordingFileOperations::takeIfDue(const std::filesystem::path& path) {
  // `create` and `linkAs` draw on the same counter: at 2, the next two calls of either kind find
  // their name occupied, and later ones do not.
  if (namesTaken > 0) {
    --namesTaken;
    std::ofstream(path, std::ios::binary) << "another run's";
  }
}

OwnedFile RecordingFileOperations::create(const std::filesystem::path& path) {
  record("create", path);
  takeIfDue(path);
  return system_.create(path);
}

std::optional<OwnedFile> RecordingFileOperations::createUnnamed(
    const std::filesystem::path& directory) {
  record("createUnnamed", directory);
  // Answers as a file system without unnamed files would, so the caller has to take its other
  // path.
  if (!unnamedFiles) {
    return std::nullopt;
  }
  return system_.createUnnamed(directory);
}

bool RecordingFileOperations::write(OwnedFile& file, std::string_view bytes) {
  record("write");
  // The limit covers all bytes written through this object, not one file. With a limit of 10 and 8
  // written, 5 more bytes leave room for 2: those reach the file and the call fails, as on a disk
  // that fills midway.
  if (writeLimit && written_ + bytes.size() > *writeLimit) {
    // Taking the smaller value keeps the unsigned subtraction from wrapping if the limit was set
    // below what is already written.
    const std::size_t room = *writeLimit - std::min(written_, *writeLimit);
    written_ += room;
    system_.write(file, bytes.substr(0, room));
    file.fail("the disk is full");
    return false;
  }
  written_ += bytes.size();
  return system_.write(file, bytes);
}

bool RecordingFileOperations::sync(OwnedFile& file) {
  record("sync");
  // A refused sync never reaches the real file; the test's text becomes the file's failure.
  if (!syncRefusal.empty()) {
    file.fail(syncRefusal);
    return false;
  }
  return system_.sync(file);
}

bool RecordingFileOperations::linkAs(OwnedFile& file, const std::filesystem::path& path) {
  record("linkAs", path);
  takeIfDue(path);
  return system_.linkAs(file, path);
}

void RecordingFileOperations::takePermissionsFor(OwnedFile& file,
                                                 const std::filesystem::path& earlier) {
  record("takePermissionsFor", earlier);
  system_.takePermissionsFor(file, earlier);
}

std::optional<FileIdentity> RecordingFileOperations::identityOf(const std::filesystem::path& path) {
  record("identityOf", path);
  return system_.identityOf(path);
}

std::optional<std::string> RecordingFileOperations::readRegularFile(
    const std::filesystem::path& path) {
  record("readRegularFile", path);
  return system_.readRegularFile(path);
}

bool RecordingFileOperations::removeIfSameFile(const std::filesystem::path& path,
                                               FileIdentity identity) {
  record("removeIfSameFile", path);
  return system_.removeIfSameFile(path, identity);
}

Leftover RecordingFileOperations::removeLeftover(const std::filesystem::path& path,
                                                 std::string_view beginning) {
  // While waits remain, the leftover counts as in use by another run. With `waitsWhileHeld` at 2,
  // calls report Held until two waits have passed, and the next call reaches the real removal.
  if (waitsWhileHeld > 0) {
    record("removeLeftover", path);
    calls.back() += " (held)";
    // Only the first held call puts the other run's file there and remembers its name for waitFor
    // to remove.
    if (!heldName_) {
      heldName_ = path;
      std::ofstream(path, std::ios::binary) << "another run's, being written";
    }
    return Leftover::Held;
  }
  record("removeLeftover", path);
  return system_.removeLeftover(path, beginning);
}

void RecordingFileOperations::removeLeftoversNamed(const std::filesystem::path& directory,
                                                   std::string_view prefix,
                                                   std::string_view beginning) {
  // The prefix is logged as part of the operation, before the directory;
  // callsOf("removeLeftoversNamed") still finds the line.
  record("removeLeftoversNamed " + std::string(prefix), directory);
  system_.removeLeftoversNamed(directory, prefix, beginning);
}

bool RecordingFileOperations::directoryAllowsRemoval(const std::filesystem::path& directory) {
  record("directoryAllowsRemoval", directory);
  return system_.directoryAllowsRemoval(directory);
}

bool RecordingFileOperations::othersMayReplaceEntries(const std::filesystem::path& directory) {
  record("othersMayReplaceEntries", directory);
  return system_.othersMayReplaceEntries(directory);
}

std::string RecordingFileOperations::syncDirectory(const std::filesystem::path& directory) {
  record("syncDirectory", directory);
  // The hook runs before the refusal is looked at, so it takes effect even when the sync is made
  // to fail.
  if (whileSyncingDirectory) {
    whileSyncingDirectory(directory);
  }
  if (!directorySyncRefusal.empty()) {
    return directorySyncRefusal;
  }
  return system_.syncDirectory(directory);
}

std::string RecordingFileOperations::renameOver(const std::filesystem::path& from,
                                                const std::filesystem::path& to) {
  // Logged as "rename", so callsOf needs that word and not the method's name.
  record("rename", from, to);
  if (beforeRename) {
    beforeRename(from, to);
  }
  std::string failure = system_.renameOver(from, to);
  // An empty string means success, so this hook sees only renames that took place, while the
  // earlier one runs before every attempt.
  if (failure.empty() && afterRename) {
    afterRename(from, to);
  }
  return failure;
}

// Does not sleep: the duration is ignored and only the number of waits counts, which keeps tests
// of waiting quick.
void RecordingFileOperations::waitFor(std::chrono::milliseconds) {
  record("wait");
  // The count falls even when no name is held yet. At zero the hold ends, and the file is removed
  // if one was placed.
  if (waitsWhileHeld > 0 && --waitsWhileHeld == 0 && heldName_) {
    // The other run has put its file in place: the name is free again.
    std::filesystem::remove(*heldName_);
    heldName_.reset();
  }
}

// Leaves no line in `calls`, and the suffix is really random, so tests cannot expect a fixed
// temporary name.
std::string RecordingFileOperations::randomSuffix() { return system_.randomSuffix(); }

}  // namespace pq35::testing

// The file operations on POSIX systems: open(2) with O_EXCL and O_NOFOLLOW (or O_TMPFILE and
// linkat(2) where Linux has it), pread(2) through the descriptor that created the file, lstat(2)
// for identities, rename(2) to replace, flock(2) to mark a file a live run still writes.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#if __has_include(<linux/fs.h>)
#include <linux/fs.h>
#endif

#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "files/access_lists.h"
#include "files/file_system.h"
#include "files/unnamed_files.h"

namespace pq35 {
namespace {

bool isDirectory(const std::filesystem::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A short reason for the user; `path` is what stood in the way, for the errors that mean that.
std::string reasonFor(int error, const std::filesystem::path& path) {
  switch (error) {
  case EACCES:
  case EPERM:
    return "permission denied";
  case ENOSPC:
  case EDQUOT:
    return "the disk is full";
  case EROFS:
    return "read-only file system";
  case EFBIG:
    return "file too large";
  case EEXIST:
  case EISDIR:
  case ENOTEMPTY:
  case ENOTDIR:
    return isDirectory(path) ? "a directory is in the way" : "something is in the way";
  default: {
    std::string text = std::strerror(error);
    if (!text.empty()) {
      text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    }
    return text;
  }
  }
}

FileIdentity identityFrom(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// New files start private: until they take the place of their target nobody else has reason to
// read them, and the target's own permissions come at the end (takePermissionsFor).
constexpr mode_t PrivateMode = S_IRUSR | S_IWUSR;

int openRetrying(const char* path, int flags, mode_t mode = 0) {
  int descriptor;
  do {
    descriptor = ::open(path, flags, mode);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

// An exclusive flock marks a file that a live run still writes; it goes with the process, even
// one killed by SIGKILL, so what is found unlocked is a leftover. A file system without flock
// gives no mark, and nothing there is ever taken for a leftover.
bool lockAsHeld(int descriptor) { return ::flock(descriptor, LOCK_EX | LOCK_NB) == 0; }

std::string procPathOf(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }

// The whole file open on `descriptor`, read from its start whatever its offset; nothing when a
// read fails.
std::optional<std::string> readFromStart(int descriptor) {
  std::string bytes;
  std::array<char, 1 << 16> chunk;
  while (true) {
    ssize_t got = ::pread(descriptor, chunk.data(), chunk.size(), static_cast<off_t>(bytes.size()));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return std::nullopt;
    }
    if (got == 0) {
      return bytes;
    }
    bytes.append(chunk.data(), static_cast<std::size_t>(got));
  }
}

}  // namespace

OwnedFile OwnedFile::create(const std::filesystem::path& path) {
  OwnedFile file;
  file.path_ = path;
  const int descriptor =
      openRetrying(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, PrivateMode);
  if (descriptor < 0) {
    file.nameWasTaken_ = errno == EEXIST;
    file.fail(reasonFor(errno, path));
    return file;
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    file.fail(reasonFor(errno, path));
    ::close(descriptor);
    ::unlink(path.c_str());  // just made, and not yet known to anyone
    return file;
  }
  if (!lockAsHeld(descriptor) && errno == EWOULDBLOCK) {
    // Another run's cleanup holds it, taking it for a leftover, and removes it: not ours.
    ::close(descriptor);
    file.nameWasTaken_ = true;
    file.fail(reasonFor(EEXIST, path));
    return file;
  }
  file.handle_ = descriptor;
  file.identity_ = identityFrom(status);
  return file;
}

std::optional<OwnedFile> OwnedFile::createUnnamed(const std::filesystem::path& directory) {
#ifdef O_TMPFILE
  if (!unnamedFilesCanBeNamed()) {
    return std::nullopt;
  }
  const int descriptor =
      openRetrying(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, PrivateMode);
  if (descriptor < 0) {
    // A file system without unnamed files (or a kernel that reads the flag as O_DIRECTORY).
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
      return std::nullopt;
    }
    return failed(reasonFor(errno, directory));
  }
  OwnedFile file;
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    file.fail(reasonFor(errno, directory));
    ::close(descriptor);
    return file;
  }
  lockAsHeld(
      descriptor);  // nobody else can reach it yet: this only marks it for when it has a name
  file.handle_ = descriptor;
  file.identity_ = identityFrom(status);
  return file;
#else
  (void)directory;
  return std::nullopt;
#endif
}

bool OwnedFile::linkAs(const std::filesystem::path& path) {
  if (!isOpen() || !isUnnamed() || !good()) {
    return false;
  }
  const int descriptor = static_cast<int>(handle_);
  // Through /proc the link follows the descriptor to its file; AT_EMPTY_PATH would need a
  // privilege that an ordinary user does not have. linkat never replaces what stands there.
  if (::linkat(AT_FDCWD, procPathOf(descriptor).c_str(), AT_FDCWD, path.c_str(),
               AT_SYMLINK_FOLLOW) != 0) {
    nameWasTaken_ = errno == EEXIST;
    if (!nameWasTaken_) {
      fail(reasonFor(errno, path));
    }
    return false;
  }
  nameWasTaken_ = false;
  path_ = path;
  return true;
}

void OwnedFile::takePermissionsFor(const std::filesystem::path& earlier) {
  if (!isOpen()) {
    return;
  }
  const int descriptor = static_cast<int>(handle_);
  struct stat status {};
  if (::lstat(earlier.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    const std::filesystem::path directory = earlier.parent_path();
    giveNewFileAccess(descriptor, directory.empty() ? std::filesystem::path(".") : directory);
    return;
  }
  // Owner and group first: changing them would clear bits that fchmod sets. Only root may give a
  // file away; anyone may set the group to one of his own. Where neither is allowed the new file
  // is the running user's, with the earlier file's bits.
  if (::fchown(descriptor, status.st_uid, status.st_gid) != 0) {
    (void)::fchown(descriptor, static_cast<uid_t>(-1), status.st_gid);
  }
  // The permission bits alone: a set-user-ID or set-group-ID bit is no report's to carry over.
  takeAccessOf(descriptor, earlier, (status.st_mode & 0777) | S_IWUSR);
}

bool OwnedFile::write(std::string_view bytes) {
  if (!isOpen() || !good()) {
    return false;
  }
  const int descriptor = static_cast<int>(handle_);
  while (!bytes.empty()) {
    ssize_t put = ::write(descriptor, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put <= 0) {
      fail(reasonFor(put < 0 ? errno : ENOSPC, path_));
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

std::optional<std::string> OwnedFile::readAll() {
  if (!isOpen()) {
    return std::nullopt;
  }
  return readFromStart(static_cast<int>(handle_));
}

bool OwnedFile::sync() {
  if (!isOpen() || !good()) {
    return false;
  }
  if (::fsync(static_cast<int>(handle_)) != 0 && errno != EINVAL && errno != EROFS) {
    fail(reasonFor(errno, path_));  // EINVAL, EROFS: a file system that keeps nothing to sync
  }
  return good();
}

bool OwnedFile::close() {
  if (!isOpen()) {
    return good();
  }
  // Some file systems (NFS, say) report a failed write only here. On Linux the descriptor is
  // gone even when close fails, so it is never closed twice.
  if (::close(static_cast<int>(handle_)) != 0 && errno != EINTR) {
    fail(reasonFor(errno, path_));
  }
  handle_ = ClosedHandle;
  return good();
}

std::optional<FileIdentity> identityOf(const std::filesystem::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    return std::nullopt;
  }
  return identityFrom(status);
}

std::optional<std::string> readRegularFile(const std::filesystem::path& path) {
  const int descriptor =
      openRetrying(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    return std::nullopt;
  }
  std::optional<std::string> bytes;
  struct stat status {};
  if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
    bytes = readFromStart(descriptor);
  }
  ::close(descriptor);
  return bytes;
}

bool removeIfSameFile(const std::filesystem::path& path, FileIdentity identity) {
  std::optional<FileIdentity> named = identityOf(path);
  return named && *named == identity && ::unlink(path.c_str()) == 0;
}

Leftover removeLeftover(const std::filesystem::path& path, std::string_view) {
  struct stat named {};
  if (::lstat(path.c_str(), &named) != 0) {
    return errno == ENOENT ? Leftover::None : Leftover::Foreign;
  }
  // A leftover has the one name the run gave it: a file with more is the user's own, linked
  // under that name.
  if (!S_ISREG(named.st_mode) || named.st_uid != ::geteuid() || named.st_nlink > 1) {
    return Leftover::Foreign;
  }
  // Opened to ask for its lock; a leftover made read-only or write-only opens the other way.
  constexpr int Flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int descriptor = openRetrying(path.c_str(), O_RDONLY | Flags);
  if (descriptor < 0) {
    descriptor = openRetrying(path.c_str(), O_WRONLY | Flags);
  }
  // A file that goes or changes while it is looked at is a live run's, which renamed it into
  // place or put another there: looked at again after a wait.
  if (descriptor < 0) {
    return errno == ENOENT ? Leftover::Held : Leftover::Foreign;
  }
  struct stat opened {};
  Leftover found = Leftover::Foreign;
  if (::fstat(descriptor, &opened) != 0) {
    found = Leftover::Foreign;
  } else if (identityFrom(opened) != identityFrom(named)) {
    found = Leftover::Held;
  } else if (lockAsHeld(descriptor)) {
    // Removing an entry needs no write permission on it, so a read-only leftover goes too.
    found = removeIfSameFile(path, identityFrom(named)) ? Leftover::None : Leftover::Held;
  } else if (errno == EWOULDBLOCK) {
    found = Leftover::Held;
  }
  ::close(descriptor);
  return found;
}

void removeLeftoversNamed(const std::filesystem::path& directory, std::string_view prefix,
                          std::string_view beginning) {
  DIR* entries = ::opendir(directory.c_str());
  if (entries == nullptr) {
    return;
  }
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) {
      continue;
    }
    bool suffixFits = true;
    for (char c : name.substr(prefix.size())) {
      suffixFits = suffixFits && std::isalnum(static_cast<unsigned char>(c)) != 0;
    }
    if (suffixFits) {
      removeLeftover(directory / std::filesystem::path(std::string(name)), beginning);
    }
  }
  ::closedir(entries);
}

bool othersMayReplaceEntries(const std::filesystem::path& directory) {
  struct stat status {};
  if (::stat(directory.c_str(), &status) != 0) {
    return true;
  }
  const bool ownOrRoots = status.st_uid == ::geteuid() || status.st_uid == 0;
  if ((status.st_mode & S_ISVTX) != 0) {
    return !ownOrRoots;  // there only an entry's owner and the directory's may replace it
  }
  // The group bits stand for an ACL's mask too, and so for any user or group it names.
  return !ownOrRoots || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

bool directoryAllowsRemoval(const std::filesystem::path& directory) {
#if defined(FS_IOC_GETFLAGS) && defined(FS_APPEND_FL) && defined(FS_IMMUTABLE_FL)
  const int descriptor = openRetrying(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    return true;  // nothing can be made there either, and the making says why
  }
  int flags = 0;
  const bool marked = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0 &&
                      (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
  ::close(descriptor);
  return !marked;
#else
  (void)directory;
  return true;
#endif
}

std::string syncDirectory(const std::filesystem::path& directory) {
  const int descriptor = openRetrying(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    // A directory one may write but not read (a drop box, mode 333 or 1733) cannot be opened to
    // be synced. The file itself is synced already; its name is then as durable as the file
    // system makes it, which is no reason to call the file unwritten.
    return {};
  }
  std::string failure;
  // EINVAL, EROFS: a file system that keeps nothing to sync.
  if (::fsync(descriptor) != 0 && errno != EINVAL && errno != EROFS) {
    failure = reasonFor(errno, directory);
  }
  ::close(descriptor);
  return failure;
}

std::string renameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    return reasonFor(errno, to);
  }
  return {};
}

}  // namespace pq35

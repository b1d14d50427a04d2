// The file operations on POSIX systems: open(2) with O_EXCL and O_NOFOLLOW, pread(2) through the
// descriptor that created the file, lstat(2) for identities, rename(2) to replace.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "files/file_system.h"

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

}  // namespace

OwnedFile OwnedFile::create(const std::filesystem::path& path) {
  OwnedFile file;
  file.path_ = path;
  int descriptor;
  do {
    descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  } while (descriptor < 0 && errno == EINTR);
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
  file.handle_ = descriptor;
  file.identity_ = identityFrom(status);
  return file;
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
  const int descriptor = static_cast<int>(handle_);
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

bool removeIfSameFile(const std::filesystem::path& path, FileIdentity identity) {
  std::optional<FileIdentity> named = identityOf(path);
  return named && *named == identity && ::unlink(path.c_str()) == 0;
}

void removeLeftover(const std::filesystem::path& path) {
  // Removing an entry needs no write permission on it, so a read-only leftover goes as well;
  // unlink never removes a directory.
  ::unlink(path.c_str());
}

std::string renameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    return reasonFor(errno, to);
  }
  return {};
}

}  // namespace pq35

/*
 * Mounts a tmpfs of limited size over a temporary directory, then lets a test use up its space or
 * remount it read-only. A refused mount leaves a reason rather than an exception, so callers check
 * that it is mounted first: the other calls act on whatever file system the path leads to. The
 * destructor's body detaches the mount before the directory member is removed.
 */
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "support/small_tmpfs.h"

namespace pq35::testing {

constexpr std::size_t PageSize = 4096;

SmallTmpfs::SmallTmpfs(std::size_t pages) {
  if (::geteuid() != 0) {
    whyNot_ = "mounting a small tmpfs needs root";
    return;
  }
  const std::string options = "size=" + std::to_string(pages * PageSize) + ",mode=0755";
  if (::mount("tmpfs", place_.path().c_str(), "tmpfs", 0, options.c_str()) != 0) {
    whyNot_ = std::string("a tmpfs cannot be mounted here: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

SmallTmpfs::~SmallTmpfs() {
  if (mounted_) {
    ::umount2(place_.path().c_str(), MNT_DETACH);
  }
}

void SmallTmpfs::fillLeaving(std::size_t pagesLeft) {
  struct statvfs status {};
  ::statvfs(path().c_str(), &status);
  // Blocks of f_frsize bytes become 4096-byte pages: 16 free with pagesLeft 2 means 14 writes.
  const std::size_t freePages = status.f_bavail * status.f_frsize / PageSize;
  if (freePages <= pagesLeft) {
    return;
  }
  int descriptor = ::open((path() / "filler").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  const std::vector<char> page(PageSize, 'f');
  for (std::size_t i = 0; i < freePages - pagesLeft; ++i) {
    if (::write(descriptor, page.data(), page.size()) != static_cast<ssize_t>(page.size())) {
      break;
    }
  }
  ::close(descriptor);
}

bool SmallTmpfs::makeReadOnly() {
  return ::mount(nullptr, path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

}  // namespace pq35::testing

/*
 * Sets and reads back permissions and ACLs for the tests, through setfacl and direct system calls.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>

#include "support/access_lists.h"

namespace pq35::testing {

bool setAccessLists(const std::filesystem::path& path, const std::string& arguments) {
  // The arguments stay unquoted so that the shell splits them into separate options.
  const std::string command = "setfacl " + arguments + " '" + path.string() + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

std::optional<std::string> accessListOf(const std::filesystem::path& path) {
  char value[1024];
  // The value is binary, so its length comes from the call and not from a terminator.
  const ssize_t size = ::lgetxattr(path.c_str(), "system.posix_acl_access", value, sizeof value);
  if (size < 0) {
    return std::nullopt;
  }
  return std::string(value, static_cast<std::size_t>(size));
}

unsigned permissionBitsOf(const std::filesystem::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    // Lies outside 07777, so a failed lookup never equals real permission bits.
    return 0xFFFFu;
  }
  return status.st_mode & 07777;
}

std::filesystem::path newFileMadeAsAnyProgramWould(const std::filesystem::path& directory,
                                                   const std::string& name) {
  const std::filesystem::path path = directory / name;
  // O_EXCL refuses an existing file, whose old mode would otherwise remain.
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor >= 0) {
    ::close(descriptor);
  }
  return path;
}

}  // namespace pq35::testing

// ACLs through their extended attributes, in the kernel's own form (a version word, then
// entries of a tag, permissions and an id), so that no library is needed.
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "files/access_lists.h"

namespace pq35 {
namespace {

constexpr const char* AccessAttribute = "system.posix_acl_access";
constexpr const char* DefaultAttribute = "system.posix_acl_default";

// The kernel's tags of ACL entries.
constexpr std::uint16_t UserObject = 0x01;
constexpr std::uint16_t NamedUser = 0x02;
constexpr std::uint16_t GroupObject = 0x04;
constexpr std::uint16_t NamedGroup = 0x08;
constexpr std::uint16_t Mask = 0x10;
constexpr std::uint16_t Other = 0x20;

constexpr std::size_t HeaderSize = 4;
struct Entry {
  std::uint16_t tag;
  std::uint16_t permissions;
  std::uint32_t id;
};
static_assert(sizeof(Entry) == 8, "an ACL entry is eight bytes in the attribute");

// The attribute `name` of the entry `path` itself; nothing where it has none, or the file
// system keeps no such attributes.
std::optional<std::string> attributeOf(const std::filesystem::path& path, const char* name) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const ssize_t size = ::lgetxattr(path.c_str(), name, nullptr, 0);
    if (size <= 0) {
      return std::nullopt;
    }
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t got = ::lgetxattr(path.c_str(), name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return value;
    }
    // ERANGE: it grew between the two calls; ask again.
  }
  return std::nullopt;
}

std::size_t entryCount(const std::string& list) {
  return list.size() < HeaderSize ? 0 : (list.size() - HeaderSize) / sizeof(Entry);
}

Entry entryAt(const std::string& list, std::size_t index) {
  Entry entry{};
  std::memcpy(&entry, list.data() + HeaderSize + index * sizeof(Entry), sizeof entry);
  return entry;
}

void putEntry(std::string& list, std::size_t index, const Entry& entry) {
  std::memcpy(list.data() + HeaderSize + index * sizeof(Entry), &entry, sizeof entry);
}

// What open(2) makes of a default ACL for a new file of `mode`, as the kernel does: the owner's
// and others' entries, and the mask (the owning group's entry where there is no mask), lose what
// the mode does not give. Sets `mode` to the permission bits that result, and `extended` to
// whether entries beyond those three remain (else the bits alone say it all).
std::string inheritedList(std::string list, mode_t& mode, bool& extended) {
  std::optional<std::size_t> groupClass;
  extended = false;
  mode_t bits = 0;
  for (std::size_t i = 0; i < entryCount(list); ++i) {
    Entry entry = entryAt(list, i);
    switch (entry.tag) {
    case UserObject:
      entry.permissions &= (mode >> 6) & 7;
      bits |= static_cast<mode_t>(entry.permissions) << 6;
      break;
    case Other:
      entry.permissions &= mode & 7;
      bits |= entry.permissions;
      break;
    case Mask:
      extended = true;
      groupClass = i;
      break;
    case GroupObject:
      groupClass = groupClass.value_or(i);
      break;
    case NamedUser:
    case NamedGroup:
      extended = true;
      break;
    }
    putEntry(list, i, entry);
  }
  if (groupClass) {
    Entry entry = entryAt(list, *groupClass);
    if (extended && entry.tag != Mask) {
      // A list with named entries has a mask; the kernel would refuse this one.
      groupClass.reset();
    } else {
      entry.permissions &= (mode >> 3) & 7;
      bits |= static_cast<mode_t>(entry.permissions) << 3;
      putEntry(list, *groupClass, entry);
    }
  }
  mode = bits;
  return list;
}

// Sets the file's bits, dropping an access ACL that it may have inherited.
void setBitsAlone(int descriptor, mode_t mode) {
  // ENODATA (there was none) and ENOTSUP (no ACLs here) are fine: the result is ignored.
  (void)::fremovexattr(descriptor, AccessAttribute);
  ::fchmod(descriptor, mode);
}

}  // namespace

void giveNewFileAccess(int descriptor, const std::filesystem::path& directory) {
  const std::optional<std::string> defaults = attributeOf(directory, DefaultAttribute);
  if (!defaults) {
    const mode_t mask = ::umask(0);  // read only by setting it; one thread, so set straight back
    ::umask(mask);
    setBitsAlone(descriptor, 0666 & ~mask);
    return;
  }
  mode_t mode = 0666;
  bool extended = false;
  const std::string list = inheritedList(*defaults, mode, extended);
  if (!extended) {
    setBitsAlone(descriptor, mode);
    return;
  }
  // Setting the access ACL sets the permission bits it stands for, too.
  if (::fsetxattr(descriptor, AccessAttribute, list.data(), list.size(), 0) != 0) {
    ::fchmod(descriptor, mode);
  }
}

void takeAccessOf(int descriptor, const std::filesystem::path& earlier, mode_t mode) {
  std::optional<std::string> list = attributeOf(earlier, AccessAttribute);
  if (!list) {
    setBitsAlone(descriptor, mode);
    return;
  }
  for (std::size_t i = 0; i < entryCount(*list); ++i) {
    Entry entry = entryAt(*list, i);
    if (entry.tag == UserObject) {
      entry.permissions |= (mode >> 6) & 7;
      putEntry(*list, i, entry);
    }
  }
  ::fchmod(descriptor, mode);
  (void)::fsetxattr(descriptor, AccessAttribute, list->data(), list->size(), 0);
}

}  // namespace pq35

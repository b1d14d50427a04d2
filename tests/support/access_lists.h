// ACLs for tests: setting them as a user would, with setfacl(1), and reading them back.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace pq35::testing {

/// Runs setfacl with `arguments` (as "-d -m o::-") on `path`; false when it fails, as on a file
/// system without ACLs or where the acl package is missing.
bool setAccessLists(const std::filesystem::path& path, const std::string& arguments);

/// The access ACL of `path` as the system keeps it (its system.posix_acl_access attribute);
/// nothing when it has none beyond its permission bits.
std::optional<std::string> accessListOf(const std::filesystem::path& path);

/// The permission bits of `path` itself, set-ID and sticky bits included.
unsigned permissionBitsOf(const std::filesystem::path& path);

/// What a program's open(2) with mode 0666 gives a new file in `directory`: a file made so, with
/// its bits and access ACL, under the name `name` there.
std::filesystem::path newFileMadeAsAnyProgramWould(const std::filesystem::path& directory,
                                                   const std::string& name);

}  // namespace pq35::testing

// The permissions a file of the program's ends with, access control lists (ACLs) included: those
// any new file gets in its directory, or those of the file it replaces.
#pragma once

#include <sys/types.h>

#include <filesystem>

namespace pq35 {

/// Gives the file open on `descriptor` exactly the mode and access ACL that open(2) with mode
/// 0666 gives a new file in `directory`: where the directory has a default ACL, that ACL less
/// what mode 0666 leaves out (the file-creation mask is not used then), else mode 0666 less the
/// file-creation mask.
void giveNewFileAccess(int descriptor, const std::filesystem::path& directory);

/// Gives the file open on `descriptor` the permission bits `mode` and the access ACL of the file
/// `earlier` (its name, not followed), with write permission for the owner as in `mode`; where
/// `earlier` has no ACL, the file keeps none either (not one inherited from a default ACL).
void takeAccessOf(int descriptor, const std::filesystem::path& earlier, mode_t mode);

}  // namespace pq35

// Whether this system can give a file made without a name (Linux's O_TMPFILE) a name later.
#pragma once

namespace pq35 {

/// True where a descriptor's file can be linked by name through /proc/self/fd.
bool unnamedFilesCanBeNamed();

}  // namespace pq35

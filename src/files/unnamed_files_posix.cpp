/*
 * Probes /proc/self/fd afresh on each call, caching nothing.
 */
#include <unistd.h>

#include "files/unnamed_files.h"

namespace pq35 {

// X_OK on a directory asks for search permission; without /proc mounted this gives false.
bool unnamedFilesCanBeNamed() { return ::access("/proc/self/fd", X_OK) == 0; }

}  // namespace pq35

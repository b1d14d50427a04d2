#include "files/unnamed_files.h"

namespace pq35 {

// Emscripten's file systems have no hard links to give such a file a name.
bool unnamedFilesCanBeNamed() { return false; }

}  // namespace pq35

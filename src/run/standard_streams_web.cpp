#include <emscripten.h>
#include <sys/stat.h>

#include "run/standard_streams.h"

namespace pq35 {
namespace {

// The file-creation mask of the system the program runs on: Node.js's process's, or the usual
// 022 in a page.
// The body is JavaScript, which clang-format would break ("== ="): it is kept as written.
// clang-format off
EM_JS(int, systemFileCreationMask, (), {
  if (typeof process === 'object' && process && typeof process.umask === 'function') {
    return process.umask();
  }
  return 0o22;
});
// clang-format on

}  // namespace

// Emscripten gives the standard streams to every program, in a page too, so none is ever
// closed. It starts a program with a file-creation mask of 0777, though, which would give every
// file the run makes no permissions at all: the system's own mask takes its place.
void prepareStandardStreams() { ::umask(static_cast<mode_t>(systemFileCreationMask())); }

}  // namespace pq35

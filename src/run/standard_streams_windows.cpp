#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "run/standard_streams.h"

namespace pq35 {

void prepareStandardStreams() {
  // A program started without a standard stream has none of the three descriptors.
  if (::_fileno(stdin) < 0) {
    std::freopen("NUL", "rb", stdin);
  }
  if (::_fileno(stdout) < 0) {
    std::freopen("NUL", "wb", stdout);
  }
  if (::_fileno(stderr) < 0) {
    std::freopen("NUL", "wb", stderr);
  }
  // The C runtime reads and writes text mode by default: CR LF to LF and Ctrl-Z as the end on
  // input, LF to CR LF on output. Piped keys and screens pass as the bytes they are.
  ::_setmode(0, _O_BINARY);
  ::_setmode(1, _O_BINARY);
  ::_setmode(2, _O_BINARY);
}

}  // namespace pq35

#include <unistd.h>

#include <cstdio>

#include "console/console_factory.h"
#include "console/page_console.h"
#include "console/stream_console.h"

namespace pq35 {

// The Node.js build links no page front end; the page build links page_console_web.cpp, whose
// makePageConsole takes the place of this one.
__attribute__((weak)) std::unique_ptr<Console> makePageConsole() { return nullptr; }

std::unique_ptr<Console> makeConsole() {
  if (std::unique_ptr<Console> page = makePageConsole()) {
    return page;
  }
  return std::make_unique<StreamConsole>(STDIN_FILENO, stdout);
}

}  // namespace pq35

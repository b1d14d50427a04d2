/*
 * Gives the stream front end on standard input and output, terminal or not.
 */
#include "console/console_factory.h"

#include <unistd.h>

#include <cstdio>

#include "console/stream_console.h"

namespace pq35 {

std::unique_ptr<Console> makeConsole() {
  return std::make_unique<StreamConsole>(STDIN_FILENO, stdout);
}

}  // namespace pq35

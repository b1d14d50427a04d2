/*
 * Picks the terminal front end when standard input and output are both terminals and it opens;
 * otherwise falls through to the stream one.
 */
#include <unistd.h>

#include <cstdio>

#include "console/console_factory.h"
#include "console/stream_console.h"
#include "console/terminal_console.h"

namespace pq35 {

std::unique_ptr<Console> makeConsole() {
  if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
    if (std::unique_ptr<TerminalConsole> terminal = TerminalConsole::open()) {
      return terminal;
    }
  }
  return std::make_unique<StreamConsole>(STDIN_FILENO, stdout);
}

}  // namespace pq35

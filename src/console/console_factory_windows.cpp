/*
 * Tries the console window first and falls back to the stream front end.
 */
#include <cstdio>

#include "console/console_factory.h"
#include "console/stream_console.h"
#include "console/windows_console.h"

namespace pq35 {

std::unique_ptr<Console> makeConsole() {
  if (std::unique_ptr<WindowsConsole> console = WindowsConsole::open()) {
    return console;
  }
  // Descriptor 0 is standard input.
  return std::make_unique<StreamConsole>(0, stdout);
}

}  // namespace pq35

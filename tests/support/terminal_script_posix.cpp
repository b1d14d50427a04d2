#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/terminal_console.h"
#include "support/terminal_script.h"

namespace pq35::testing {
namespace {

// Numbered lines in two colours that scroll the screen, then a small yellow box in the last
// rows, the cursor below it.
int runScript() {
  std::unique_ptr<TerminalConsole> console = TerminalConsole::open();
  if (!console) {
    return 99;
  }
  console->clearScreen();
  for (int line = 1; line <= TerminalScriptLines; ++line) {
    console->setTextAttribute(line % 2 == 0 ? LightCyan : LightMagenta);
    console->consolePrint("line %d", line);
    console->consolePrint("\r\n");
  }
  console->setTextAttribute(Yellow);
  console->consolePrint("%c%c%c\r\n", BoxTopLeft, BoxHorizontal, BoxTopRight);
  console->consolePrint("%c %c\r\n", BoxVertical, BoxVertical);
  console->consolePrint("%c%c%c\r\n", BoxBottomLeft, BoxHorizontal, BoxBottomRight);
  return console->readKey();
}

// Output that goes on for a while without reading a key, as a long plan does: a numbered tick
// every 20 ms for three seconds, then a key.
int runSlowScript() {
  std::unique_ptr<TerminalConsole> console = TerminalConsole::open();
  if (!console) {
    return 99;
  }
  console->clearScreen();
  for (int tick = 1; tick <= 150; ++tick) {
    console->consolePrint("tick %d\r\n", tick);
    ::usleep(20000);
  }
  console->consolePrint("waiting for a key");
  return console->readKey();
}

// Runs before main, so the script never reaches the tests.
const bool scriptRan = [] {
  const char* script = std::getenv("PQ35_TERMINAL_SCRIPT");
  if (script != nullptr) {
    std::exit(std::string(script) == "slow" ? runSlowScript() : runScript());
  }
  return false;
}();

}  // namespace

std::string terminalScriptCommand(const std::string& script) {
  return "PQ35_TERMINAL_SCRIPT=" + script + " '" +
         std::filesystem::read_symlink("/proc/self/exe").string() + "'";
}

}  // namespace pq35::testing

// The test binary doubles as a small program on the terminal front end: started with
// PQ35_TERMINAL_SCRIPT set, it runs a script of output, waits for a key and exits with its code,
// before any test runs. Tests start it in tmux to see what the front end draws.
#pragma once

#include <string>

namespace pq35::testing {

/// The shell command line that starts a script: "screen" draws the fixed screen; "slow" prints a
/// line every 20 ms for three seconds without reading a key, then "waiting for a key".
std::string terminalScriptCommand(const std::string& script = "screen");

/// The number of numbered lines the script prints before its box; they scroll the screen.
inline constexpr int TerminalScriptLines = 30;

}  // namespace pq35::testing

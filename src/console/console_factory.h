// Chooses the console front end for the way the program was started.
#pragma once

#include <memory>

#include "console/console.h"

namespace pq35 {

/// The terminal front end (a curses terminal on Linux, the console window on Windows) when
/// standard input and output are one, else the stream one (which a Linux terminal gets too when
/// no terminal type at all can draw the screen).
std::unique_ptr<Console> makeConsole();

}  // namespace pq35

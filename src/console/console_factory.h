// Chooses the console front end for the way the program was started.
#pragma once

#include <memory>

#include "console/console.h"

namespace pq35 {

/// The terminal front end when standard input and output are terminals, else the stream one
/// (which a terminal gets too when no terminal type at all can draw the screen).
std::unique_ptr<Console> makeConsole();

}  // namespace pq35

// The console in a web page: the screen model drawn cell by cell into the page, keys from the
// page's keyboard events, its touch controls and pastes. Only the page build has it.
#pragma once

#include <memory>

#include "console/console.h"

namespace pq35 {

/// The page's console when the program runs inside the page (its script has set up the page's
/// front end), else nothing: the Node.js build then reads and writes its standard streams.
std::unique_ptr<Console> makePageConsole();

}  // namespace pq35

// The single-line box that frames the title and the closing screen.
#pragma once

#include "console/console.h"

namespace pq35 {

/// Prints a box from the cursor's row down, in the current attribute: `indent` blanks before
/// each row, `innerWidth` columns inside, `innerRows` rows between the top and the bottom. Every
/// row but the last ends with "\r\n"; the bottom row ends with "\r" alone, so a box that reaches
/// the last screen row does not scroll the screen.
void drawFrame(Console& console, int indent, int innerWidth, int innerRows);

}  // namespace pq35

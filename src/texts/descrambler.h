// Turns stored lines into text as they are output, in place, under the run's one counter.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"
#include "files/text_file.h"

namespace pq35 {

/// Writes the line to `file` followed by a line feed (CR LF in the file); the line feed counts
/// as one more step of the counter, so a line of n bytes advances it by n + 1. The plain text
/// takes the place of the stored bytes.
void descrambleToFile(TextFile& file, unsigned char* line, std::int32_t& counter);

/// The same text and counter steps as descrambleToFile, added to `text` (with a '\n' for the
/// line feed) instead of written, so that many lines can go out in one write.
void descrambleToText(std::string& text, unsigned char* line, std::int32_t& counter);

/// Prints the line at the cursor in the current attribute, with no line end; a line of n bytes
/// advances the counter by n. The plain text takes the place of the stored bytes.
void descrambleToConsole(Console& console, unsigned char* line, std::int32_t& counter);

}  // namespace pq35

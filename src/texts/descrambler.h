// Turns stored lines into text as they are output, in place, under the run's one counter.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/console.h"
#include "files/text_file.h"
#include "texts/scramble_terms.h"

namespace pq35 {

/// Descrambles the zero-ended `line` in place under `terms`, advancing `counter` once per byte
/// before that byte is worked out. Returns the line's length. Does no output.
std::size_t descrambleInPlace(unsigned char* line, const ScrambleTerms& terms,
                              std::int32_t& counter);

/// Writes the line to `file` followed by a line feed (CR LF in the file); the line feed counts
/// as one more step of the counter, so a line of n bytes advances it by n + 1.
void descrambleToFile(TextFile& file, unsigned char* line, std::int32_t& counter);

/// Prints the line at the cursor in the current attribute, with no line end; a line of n bytes
/// advances the counter by n.
void descrambleToConsole(Console& console, unsigned char* line, std::int32_t& counter);

/// The line that follows `line` in its block (valid before and after descrambling, since no
/// stored or plain byte is zero).
unsigned char* nextStoredLine(unsigned char* line);

}  // namespace pq35

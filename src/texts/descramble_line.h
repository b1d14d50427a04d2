// Turning a stored line into its plain text, with no output: the one step that the descrambler's
// file and console operations share.
#pragma once

#include <cstdint>
#include <string>

#include "texts/scramble_terms.h"

namespace pq35 {

/// The plain text of the zero-ended stored `line` under `terms`: its first byte taken at counter
/// value `counter + 1`, each later byte at the next value, each the stored byte less the offset
/// at its value. Changes nothing; the text has the line's length.
std::string descrambleLine(const unsigned char* line, const ScrambleTerms& terms,
                           std::int32_t counter);

/// The line that follows `line` in its block (valid before and after descrambling, since no
/// stored or plain byte is zero).
unsigned char* nextStoredLine(unsigned char* line);

}  // namespace pq35

/*
 * Subtracts a counter-driven offset from each stored byte up to the zero; the counter is a copy,
 * so the caller must advance its own.
 */
#include "texts/descramble_line.h"

#include <cstring>

namespace pq35 {

std::string descrambleLine(const unsigned char* line, const ScrambleTerms& terms,
                           std::int32_t counter) {
  std::string text;
  for (; *line != 0; ++line) {
    ++counter;
    text.push_back(static_cast<char>(*line - scrambleOffset(terms, counter)));
  }
  return text;
}

unsigned char* nextStoredLine(unsigned char* line) {
  return line + std::strlen(reinterpret_cast<const char*>(line)) + 1;
}

}  // namespace pq35

#include "texts/descramble_line.h"

#include <cstring>

namespace pq35 {
namespace {

// The terms as constants where they are the program's own: the offsets' moduli then cost a
// multiplication each rather than a division, which the manual's 22,805 bytes notice.
template <const ScrambleTerms& Terms>
void descrambleInto(std::string& text, const unsigned char* line, std::int32_t counter) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char>(line[i] - scrambleOffset(Terms, ++counter));
  }
}

}  // namespace

std::string descrambleLine(const unsigned char* line, const ScrambleTerms& terms,
                           std::int32_t counter) {
  std::string text(std::strlen(reinterpret_cast<const char*>(line)), '\0');
  if (&terms == &FileTerms) {
    descrambleInto<FileTerms>(text, line, counter);
  } else if (&terms == &ConsoleTerms) {
    descrambleInto<ConsoleTerms>(text, line, counter);
  } else {
    for (std::size_t i = 0; i < text.size(); ++i) {
      text[i] = static_cast<char>(line[i] - scrambleOffset(terms, ++counter));
    }
  }
  return text;
}

unsigned char* nextStoredLine(unsigned char* line) {
  return line + std::strlen(reinterpret_cast<const char*>(line)) + 1;
}

}  // namespace pq35

#include "texts/descrambler.h"

#include <algorithm>
#include <string>

#include "texts/descramble_line.h"

namespace pq35 {
namespace {

// The line's plain text, written over its stored bytes, with the counter advanced past them:
// a stored line comes out only once.
std::string descrambleInPlace(unsigned char* line, const ScrambleTerms& terms,
                              std::int32_t& counter) {
  std::string text = descrambleLine(line, terms, counter);
  std::copy(text.begin(), text.end(), line);
  counter += static_cast<std::int32_t>(text.size());
  return text;
}

}  // namespace

void descrambleToFile(TextFile& file, unsigned char* line, std::int32_t& counter) {
  std::string text;
  descrambleToText(text, line, counter);
  file.write(text);
}

void descrambleToText(std::string& text, unsigned char* line, std::int32_t& counter) {
  text += descrambleInPlace(line, FileTerms, counter);
  text += '\n';
  ++counter;
}

void descrambleToConsole(Console& console, unsigned char* line, std::int32_t& counter) {
  console.consoleWrite(descrambleInPlace(line, ConsoleTerms, counter));
}

}  // namespace pq35

#include "texts/descrambler.h"

#include <cstring>
#include <string_view>

namespace pq35 {

std::size_t descrambleInPlace(unsigned char* line, const ScrambleTerms& terms,
                              std::int32_t& counter) {
  std::size_t length = 0;
  for (; line[length] != 0; ++length) {
    ++counter;
    line[length] = static_cast<unsigned char>(line[length] - scrambleOffset(terms, counter));
  }
  return length;
}

void descrambleToFile(TextFile& file, unsigned char* line, std::int32_t& counter) {
  const std::size_t length = descrambleInPlace(line, FileTerms, counter);
  file.write(std::string_view(reinterpret_cast<const char*>(line), length));
  file.write("\n");
  ++counter;
}

void descrambleToConsole(Console& console, unsigned char* line, std::int32_t& counter) {
  const std::size_t length = descrambleInPlace(line, ConsoleTerms, counter);
  for (std::size_t i = 0; i < length; ++i) {
    console.consolePrint("%c", line[i]);
  }
}

unsigned char* nextStoredLine(unsigned char* line) {
  return line + std::strlen(reinterpret_cast<const char*>(line)) + 1;
}

}  // namespace pq35

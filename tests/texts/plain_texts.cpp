/*
 * Loads the expected texts from the source tree and joins lines the way the program's files end
 * them.
 */
#include "texts/plain_texts.h"

#include <filesystem>

#include "support/temp_directory.h"

namespace pq35::testing {

std::vector<std::string> plainTextLines(const std::string& name) {
  const std::string text =
      readFileBytes(std::filesystem::path(PQ35_SOURCE_DIR) / "src" / "texts" / name);
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  // A line counts only once its line feed is found: "a\nb" gives just "a".
  for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string withCrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\r\n";
  }
  return text;
}

}  // namespace pq35::testing

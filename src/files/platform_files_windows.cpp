#include <string>

#include "common/code_page_437.h"
#include "files/platform_files.h"

namespace pq35 {

std::filesystem::path fileNameFromCp437(std::string_view bytes) {
  std::wstring name;
  for (char byte : bytes) {
    // Every code page 437 glyph lies in the basic plane, so one UTF-16 unit each.
    name += static_cast<wchar_t>(cp437ToUnicode(static_cast<std::uint8_t>(byte)));
  }
  return std::filesystem::path(name);
}

}  // namespace pq35

#include <windows.h>

#include <string>

#include "console/code_page_437.h"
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

bool removeFile(const std::filesystem::path& path) {
  // A read-only file goes as well, as unlink removes it on Linux; a link's own attribute is
  // cleared, never its target's.
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    ::SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  }
  return ::DeleteFileW(path.c_str()) != 0;
}

}  // namespace pq35

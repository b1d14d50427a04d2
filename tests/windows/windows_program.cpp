/*
 * Finds the Windows program and the Wine loader through environment variables, and puts the loader
 * into the shell commands that start Wine and the program.
 */
#include "windows/windows_program.h"

#include <cstdlib>

namespace pq35::testing {

std::optional<std::filesystem::path> windowsProgram() {
  const char* named = std::getenv("PQ35_WINDOWS_PROGRAM");
  // An empty variable counts as unset.
  if (named == nullptr || *named == '\0' || !std::filesystem::is_regular_file(named)) {
    return std::nullopt;
  }
  // Absolute, because the tests run the program from temporary directories, where a relative path
  // would lead elsewhere.
  return std::filesystem::absolute(named);
}

std::filesystem::path wineLoader() {
  if (const char* named = std::getenv("PQ35_WINE"); named != nullptr && *named != '\0') {
    return named;
  }
  const std::filesystem::path debian = "/usr/lib/wine/wine64";
  return std::filesystem::exists(debian) ? debian : std::filesystem::path("wine64");
}

bool startWine() {
  const std::string command =
      "WINEDEBUG=-all '" + wineLoader().string() + "' wineboot </dev/null >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

std::string wineCommand(const std::filesystem::path& program) {
  // The quotes keep a path with blanks in one piece.
  return "WINEDEBUG=-all '" + wineLoader().string() + "' '" + program.string() + "'";
}

}  // namespace pq35::testing

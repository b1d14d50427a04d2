/*
 * Copies the bytes into a path unconverted, so an empty view gives an empty path.
 */
#include <string>

#include "files/platform_files.h"

namespace pq35 {

std::filesystem::path fileNameFromCp437(std::string_view bytes) {
  return std::filesystem::path(std::string(bytes));
}

}  // namespace pq35

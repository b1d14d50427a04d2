#include <unistd.h>

#include <string>

#include "files/platform_files.h"

namespace pq35 {

std::filesystem::path fileNameFromCp437(std::string_view bytes) {
  return std::filesystem::path(std::string(bytes));
}

bool removeFile(const std::filesystem::path& path) { return ::unlink(path.c_str()) == 0; }

}  // namespace pq35

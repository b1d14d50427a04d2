// A real temporary directory for tests that write files, removed with everything in it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pq35::testing {

class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// The whole content of a file, byte for byte.
std::string readFileBytes(const std::filesystem::path& file);

/// The names of the entries in `directory`, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& directory);

}  // namespace pq35::testing

/*
 * Creates a private directory under the system's temporary path and deletes the whole tree on
 * destruction, even where a test took permissions away. The two free functions read results back
 * in a form that is easy to compare.
 */
#include "support/temp_directory.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace pq35::testing {

TempDirectory::TempDirectory() {
  // A directory of a random name, made only if nothing stands there yet (as mkdtemp does, but
  // on every system the tests run on).
  std::random_device seed;
  std::mt19937_64 random(seed());
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  // A taken name and a failed creation both return false, so either leads to a new random name;
  // after 100 tries the constructor throws.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::ostringstream name;
    name << "pq35-test-" << std::hex << random();
    std::error_code error;
    if (std::filesystem::create_directory(base / name.str(), error)) {
      path_ = base / name.str();
      std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::replace, error);
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary directory");
}

TempDirectory::~TempDirectory() {
  // Errors are collected here and dropped, since an exception must not leave a destructor.
  std::error_code ignored;
  // Tests may leave read-only files and directories behind; make them removable first.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // A directory gets its permissions back before the iterator steps into it. `nofollow` keeps a
    // symbolic link from changing its target, which may lie outside the tree.
    std::filesystem::permissions(
        it->path(), std::filesystem::perms::owner_all,
        std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow, ignored);
  }
  // The iterator visits the entries but not the top directory itself.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string readFileBytes(const std::filesystem::path& file) {
  // Binary mode keeps CR LF intact. A file that cannot be opened gives an empty string, just like
  // an empty file.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> namesIn(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const std::filesystem::directory_entry& entry :
       std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order, so sorting makes comparisons repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace pq35::testing

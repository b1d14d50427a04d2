/*
 * Connects the FileOperations interface to the real system. Operations on an open file go to the
 * OwnedFile passed in, those on a path to the free functions of file_system.h, and results come
 * back unchanged, failures included. Only the wait and the random suffix are worked out here.
 * Callers reach it all through one shared object that holds no data.
 */
#include "files/file_operations.h"

#include <random>
#include <thread>

#include "files/random_seed.h"

namespace pq35 {
namespace {

class SystemFileOperations final : public FileOperations {
 public:
  OwnedFile create(const std::filesystem::path& path) override { return OwnedFile::create(path); }
  std::optional<OwnedFile> createUnnamed(const std::filesystem::path& directory) override {
    return OwnedFile::createUnnamed(directory);
  }
  bool write(OwnedFile& file, std::string_view bytes) override { return file.write(bytes); }
  bool sync(OwnedFile& file) override { return file.sync(); }
  bool linkAs(OwnedFile& file, const std::filesystem::path& path) override {
    return file.linkAs(path);
  }
  void takePermissionsFor(OwnedFile& file, const std::filesystem::path& earlier) override {
    file.takePermissionsFor(earlier);
  }

  std::optional<FileIdentity> identityOf(const std::filesystem::path& path) override {
    // The qualification is needed here and below: a bare `identityOf` would find this member first
    // and call itself without end.
    return pq35::identityOf(path);
  }
  std::optional<std::string> readRegularFile(const std::filesystem::path& path) override {
    return pq35::readRegularFile(path);
  }
  bool removeIfSameFile(const std::filesystem::path& path, FileIdentity identity) override {
    return pq35::removeIfSameFile(path, identity);
  }
  Leftover removeLeftover(const std::filesystem::path& path, std::string_view beginning) override {
    return pq35::removeLeftover(path, beginning);
  }
  void removeLeftoversNamed(const std::filesystem::path& directory, std::string_view prefix,
                            std::string_view beginning) override {
    pq35::removeLeftoversNamed(directory, prefix, beginning);
  }
  bool directoryAllowsRemoval(const std::filesystem::path& directory) override {
    return pq35::directoryAllowsRemoval(directory);
  }
  bool othersMayReplaceEntries(const std::filesystem::path& directory) override {
    return pq35::othersMayReplaceEntries(directory);
  }
  std::string syncDirectory(const std::filesystem::path& directory) override {
    return pq35::syncDirectory(directory);
  }
  std::string renameOver(const std::filesystem::path& from,
                         const std::filesystem::path& to) override {
    return pq35::renameOver(from, to);
  }

  void waitFor(std::chrono::milliseconds time) override { std::this_thread::sleep_for(time); }
  std::string randomSuffix() override {
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::mt19937_64 generator(randomSeed());
    // Both bounds are inclusive. The array holds 62 characters and a terminating NUL, so sizeof
    // gives 63 and the last index picked is 61, the '9'; with `- 1` the NUL could get into a name.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof Letters - 2);
    std::string suffix;
    // `removeLeftoversNamed` on POSIX takes only names of the prefix plus six alphanumeric
    // characters, so another length or a '-' here would keep leftovers from being found.
    for (int i = 0; i < 6; ++i) {
      suffix += Letters[pick(generator)];
    }
    return suffix;
  }
};

}  // namespace

FileOperations& systemFileOperations() {
  // Built on the first call, which the language makes safe across threads; callers borrow it and
  // must not delete it.
  static SystemFileOperations operations;
  return operations;
}

}  // namespace pq35

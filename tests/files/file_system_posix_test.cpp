// The file operations' guarantees: exclusive creation that follows no link, reading back
// through the handle whatever the name now holds, removal only of the file made, and replacement
// by one rename.
#include "files/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "files/temporary_file.h"
#include "support/temp_directory.h"

namespace pq35::testing {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(FileSystemTest, CreationFailsOnAnythingAlreadyUnderTheName) {
  TempDirectory directory;
  const fs::path kept = directory.path() / "kept";
  writeFile(kept, "kept");
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> plant;
    const char* reason;
  };
  const Case cases[] = {
      {"a file", [](const fs::path& p) { writeFile(p, "x"); }, "something is in the way"},
      {"a directory", [](const fs::path& p) { fs::create_directory(p); },
       "a directory is in the way"},
      {"a link to a file", [&](const fs::path& p) { fs::create_symlink(kept, p); },
       "something is in the way"},
      {"a link to nothing",
       [&](const fs::path& p) { fs::create_symlink(directory.path() / "none", p); },
       "something is in the way"},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       "something is in the way"},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = directory.path() / ("name" + std::to_string(++number));
    c.plant(path);
    OwnedFile file = OwnedFile::create(path);
    EXPECT_FALSE(file.isOpen());
    EXPECT_TRUE(file.nameWasTaken());
    EXPECT_EQ(file.failure(), c.reason);
  }
  EXPECT_EQ(readFileBytes(kept), "kept");
  EXPECT_FALSE(fs::exists(fs::symlink_status(directory.path() / "none")));
}

TEST(FileSystemTest, ReadsBackThroughItsHandleWhateverNowStandsUnderTheName) {
  TempDirectory directory;
  const fs::path secret = directory.path() / "secret";
  writeFile(secret, "not to be copied");
  const fs::path path = directory.path() / "made";
  OwnedFile file = OwnedFile::create(path);
  ASSERT_TRUE(file.isOpen());
  ASSERT_TRUE(file.write("line 1\r\nline 2\r\n"));
  fs::remove(path);
  fs::create_symlink(secret, path);
  EXPECT_EQ(file.readAll(), "line 1\r\nline 2\r\n");
  EXPECT_TRUE(file.close());
}

TEST(FileSystemTest, RemovesByNameOnlyTheFileItMade) {
  TempDirectory directory;
  const fs::path path = directory.path() / "made";
  OwnedFile file = OwnedFile::create(path);
  ASSERT_TRUE(file.isOpen());
  const FileIdentity made = file.identity();
  EXPECT_EQ(identityOf(path), made);

  // The file stays open, as the run holds its own, so no new file can take its number.
  fs::rename(path, directory.path() / "moved");
  writeFile(path, "someone else's");
  EXPECT_FALSE(removeIfSameFile(path, made));
  EXPECT_EQ(readFileBytes(path), "someone else's");

  fs::remove(path);
  fs::rename(directory.path() / "moved", path);
  EXPECT_TRUE(removeIfSameFile(path, made));
  EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
}

TEST(FileSystemTest, RenameOverReplacesFilesAndLinksButNotDirectories) {
  TempDirectory directory;
  const fs::path elsewhere = directory.path() / "elsewhere";
  writeFile(elsewhere, "untouched");
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> plant;
    const char* failure;
  };
  const Case cases[] = {
      {"nothing", [](const fs::path&) {}, ""},
      {"a read-only file",
       [](const fs::path& p) {
         writeFile(p, "old");
         fs::permissions(p, fs::perms::owner_read);
       },
       ""},
      {"a link", [&](const fs::path& p) { fs::create_symlink(elsewhere, p); }, ""},
      {"a directory", [](const fs::path& p) { fs::create_directory(p); },
       "a directory is in the way"},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path target = directory.path() / ("target" + std::to_string(++number));
    c.plant(target);
    const fs::path from = directory.path() / "new";
    writeFile(from, "new");
    EXPECT_EQ(renameOver(from, target), c.failure);
    if (std::string(c.failure).empty()) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
      EXPECT_EQ(readFileBytes(target), "new");
    } else {
      EXPECT_TRUE(fs::is_directory(target));
      fs::remove(from);
    }
  }
  EXPECT_EQ(readFileBytes(elsewhere), "untouched");
}

TEST(TemporaryFileTest, IsRemovedWhenItGoesAndNamedBesideItsTarget) {
  TempDirectory directory;
  const fs::path target = directory.path() / "pq35";
  fs::path made;
  {
    TemporaryFile file = TemporaryFile::createBeside(target);
    ASSERT_TRUE(file.file().isOpen());
    made = file.file().path();
    EXPECT_EQ(made.parent_path(), directory.path());
    EXPECT_EQ(made.filename().string().substr(0, 9), "pq35.tmp-");
    EXPECT_EQ(made.filename().string().size(), 15u);
    EXPECT_TRUE(fs::is_regular_file(made));
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(made)));
  EXPECT_TRUE(fs::is_empty(directory.path()));
}

TEST(TemporaryFileTest, ReplacesItsTargetOnlyWhenWhole) {
  TempDirectory directory;
  const fs::path target = directory.path() / "pq35";
  writeFile(target, "earlier");
  {
    TemporaryFile file = TemporaryFile::createBeside(target);
    ASSERT_TRUE(file.file().write("whole"));
    EXPECT_EQ(file.closeAndReplace(target), "");
  }
  EXPECT_EQ(readFileBytes(target), "whole");
  {
    TemporaryFile file = TemporaryFile::createBeside(target);
    ASSERT_TRUE(file.file().write("cut"));
  }  // never closed whole
  EXPECT_EQ(readFileBytes(target), "whole");
  {
    TemporaryFile file = TemporaryFile::createBeside(target);
    ASSERT_TRUE(file.file().write("swapped"));
    const fs::path name = file.file().path();
    fs::remove(name);
    writeFile(name, "planted");
    EXPECT_EQ(file.closeAndReplace(target), "something is in the way");
    EXPECT_EQ(readFileBytes(name), "planted");
    fs::remove(name);
  }
  EXPECT_EQ(readFileBytes(target), "whole");
  EXPECT_EQ(std::distance(fs::directory_iterator(directory.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace pq35::testing

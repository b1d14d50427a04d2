// The file operations' guarantees: exclusive creation that follows no link, reading back
// through the handle whatever the name now holds, removal only of the file made, and replacement
// by one rename.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

#include "files/file_system.h"
#include "files/temporary_file.h"
#include "support/file_creation_mask.h"
#include "support/recording_file_operations.h"
#include "support/temp_directory.h"

namespace pq35::testing {
namespace {

namespace fs = std::filesystem;

// Tries the file operations on real files, first one at a time (OwnedFile, removeIfSameFile,
// renameOver), then together in TemporaryFile, which goes from createFor through write to
// closeAndReplace. The tests plant files, links or directories in a fresh directory, run the
// operation, and check the result as well as the bystanders that must stay as they were. Tests
// that loop over Makings hold both ways of making a temporary file to the same expectations. This
// helper replaces what a file held, and its stream is closed when the statement ends, so the bytes
// can be read back at once.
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
  // The lambdas hold kept and directory by reference; both are declared earlier in the test and
  // outlive the loop that calls plant.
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
    // A fresh name for each case, name1 to name5, because what was planted stays in place.
    const fs::path path = directory.path() / ("name" + std::to_string(++number));
    c.plant(path);
    OwnedFile file = OwnedFile::create(path);
    EXPECT_FALSE(file.isOpen());
    // True for the directory as well, although its reason is worded differently.
    EXPECT_TRUE(file.nameWasTaken());
    EXPECT_EQ(file.failure(), c.reason);
  }
  // Had creation followed one of the links, kept would have been changed or the file none would
  // have come into being.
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
  // From here the path leads to the secret, while the open handle still leads to the unlinked
  // file. Reading by name would return "not to be copied".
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
  // The identity taken from the open handle and the one looked up by name must agree, since
  // removeIfSameFile has only a path and an earlier identity to go by.
  EXPECT_EQ(identityOf(path), made);

  // The file stays open, as the run holds its own, so no new file can take its number.
  fs::rename(path, directory.path() / "moved");
  // Same path, but another file: the name alone must not be enough for removal.
  writeFile(path, "someone else's");
  EXPECT_FALSE(removeIfSameFile(path, made));
  EXPECT_EQ(readFileBytes(path), "someone else's");

  fs::remove(path);
  // A rename keeps a file's identity, so the file made at the start is recognised again once it is
  // back under its old name.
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
  // Renaming needs write permission on the directory, not on the file replaced, so the read-only
  // file is no obstacle. A link is replaced itself and its target is not touched.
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
      // Looked up without following links: a link still standing at the target would fail here
      // even if it led to a regular file.
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
      EXPECT_EQ(readFileBytes(target), "new");
    } else {
      EXPECT_TRUE(fs::is_directory(target));
      // After a failed rename the source is still there; a successful one has already taken its
      // name away.
      fs::remove(from);
    }
  }
  EXPECT_EQ(readFileBytes(elsewhere), "untouched");
}

// A temporary file made as on a file system without unnamed files: named from the start.
TemporaryFile createNamed(const fs::path& target, std::optional<fs::path> temporaryName = {}) {
  // Static, so that it still exists while the caller uses the returned TemporaryFile. All calls
  // share it, which is why the recorded calls are cleared each time.
  static RecordingFileOperations namedOnly;
  namedOnly.unnamedFiles = false;
  namedOnly.calls.clear();
  return TemporaryFile::createFor(target, std::move(temporaryName), namedOnly);
}

// The two ways a temporary file is made: without a name until it is whole (where the file
// system can), and named from the start (elsewhere).
struct Making {
  const char* name;
  // Default arguments are not part of a function pointer's type, so callers must pass {} when they
  // want no particular temporary name.
  TemporaryFile (*create)(const fs::path&, std::optional<fs::path>);
};
const Making Makings[] = {
    {"unnamed until whole",
     [](const fs::path& target, std::optional<fs::path> temporaryName) {
       return TemporaryFile::createFor(target, std::move(temporaryName));
     }},
    {"named from the start", &createNamed},
};

// Makes a real unnamed file to find out. An empty optional and a file that did not open both count
// as no.
bool unnamedFilesWork(const fs::path& directory) {
  std::optional<OwnedFile> file = OwnedFile::createUnnamed(directory);
  return file && file->isOpen();
}

TEST(TemporaryFileTest, IsNamedBesideItsTargetOnlyWhileNeededAndRemovedWhenItGoes) {
  TempDirectory directory;
  if (!unnamedFilesWork(directory.path())) {
    GTEST_SKIP() << "skipped: this file system makes no unnamed files (O_TMPFILE)";
  }
  const fs::path target = directory.path() / "pq35";
  {
    TemporaryFile file = TemporaryFile::createFor(target);
    ASSERT_TRUE(file.file().isOpen());
    ASSERT_TRUE(file.file().write("being written"));
    EXPECT_TRUE(file.file().isUnnamed());
    EXPECT_TRUE(fs::is_empty(directory.path()));  // a kill now leaves nothing
  }
  fs::path made;
  {
    TemporaryFile file = createNamed(target);
    ASSERT_TRUE(file.file().isOpen());
    made = file.file().path();
    EXPECT_EQ(made.parent_path(), directory.path());
    // "pq35.tmp-" has 9 characters, and a whole length of 15 leaves 6 for the part that varies.
    EXPECT_EQ(made.filename().string().substr(0, 9), "pq35.tmp-");
    EXPECT_EQ(made.filename().string().size(), 15u);
    EXPECT_TRUE(fs::is_regular_file(made));
  }
  // The scope above ended without closeAndReplace, so the destructor had to remove the named file.
  EXPECT_FALSE(fs::exists(fs::symlink_status(made)));
  EXPECT_TRUE(fs::is_empty(directory.path()));
}

TEST(TemporaryFileTest, ReplacesItsTargetOnlyWhenWhole) {
  for (const Making& making : Makings) {
    SCOPED_TRACE(making.name);
    TempDirectory directory;
    const fs::path target = directory.path() / "pq35";
    writeFile(target, "earlier");
    {
      TemporaryFile file = making.create(target, {});
      ASSERT_TRUE(file.file().write("whole"));
      EXPECT_EQ(file.closeAndReplace(target).failure, "");
    }
    EXPECT_EQ(readFileBytes(target), "whole");
    {
      // The second file is written but goes out of scope without closeAndReplace, so the target
      // must keep "whole" and no temporary name may stay beside it.
      TemporaryFile file = making.create(target, {});
      ASSERT_TRUE(file.file().write("cut"));
    }  // never closed whole
    EXPECT_EQ(readFileBytes(target), "whole");
    EXPECT_EQ(namesIn(directory.path()), std::vector<std::string>{"pq35"});
  }
}

TEST(TemporaryFileTest, NamedFileSwappedBeforeTheRenameIsLeftAlone) {
  TempDirectory directory;
  const fs::path target = directory.path() / "pq35";
  writeFile(target, "earlier");
  TemporaryFile file = createNamed(target);
  ASSERT_TRUE(file.file().write("swapped"));
  const fs::path name = file.file().path();
  // Puts another file under the temporary name while the handle still holds the one written. A
  // rename that trusted the name would put "planted" in the target's place.
  fs::remove(name);
  writeFile(name, "planted");
  EXPECT_EQ(file.closeAndReplace(target).failure, "something is in the way");
  EXPECT_EQ(readFileBytes(name), "planted");
  EXPECT_EQ(readFileBytes(target), "earlier");
}

// The mode bits of `path` itself.
unsigned modeOf(const fs::path& path) {
  // lstat looks at a link itself, so a link left at the target would not pass for the file it
  // leads to. If the call fails, the zeroed struct gives mode 0 beside the recorded failure.
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  // 07777 takes in the set-ID and sticky bits too; with 0777 the case that forbids carrying them
  // over could not fail.
  return status.st_mode & 07777;
}

TEST(TemporaryFileTest, ReplacementKeepsTheEarlierFilesPermissionsAndANewFileTakesTheMask) {
  struct Case {
    const char* name;
    int earlierMode;  // -1: no earlier file; -2: a link to a file of mode 0600
    mode_t mask;
    unsigned expected;
  };
  // An earlier file's bits win over the umask: 0660 stays 0660 under 077. The owner's write bit is
  // added, so 0444 becomes 0644, and the bits above 0777 are dropped, so 05755 becomes 0755.
  // Without an earlier file the mask cuts 0666: under 022 that leaves 0644. The link leads to a
  // 0600 file, yet the result is 0644, as for a new file.
  const Case cases[] = {
      {"a private report stays private", 0600, 022, 0600},
      {"a read-only one becomes writable by its owner only", 0444, 022, 0644},
      {"a group's report stays the group's", 0660, 077, 0660},
      {"executable bits stay", 0750, 022, 0750},
      {"set-user-ID and sticky bits do not carry over", 04755 | 01000, 022, 0755},
      {"a new file under umask 002", -1, 002, 0664},
      {"a new file under umask 022", -1, 022, 0644},
      {"a new file under umask 077", -1, 077, 0600},
      {"a link is no earlier file to copy", -2, 022, 0644},
  };
  for (const Making& making : Makings) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(making.name) + ", " + c.name);
      TempDirectory directory;
      const fs::path target = directory.path() / "pq35";
      if (c.earlierMode >= 0) {
        writeFile(target, "earlier");
        // Set after the bytes are written, since a mode such as 0444 would keep an ordinary user
        // from writing them.
        ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(c.earlierMode)), 0);
      } else if (c.earlierMode == -2) {
        writeFile(directory.path() / "private", "kept");
        ASSERT_EQ(::chmod((directory.path() / "private").c_str(), 0600), 0);
        fs::create_symlink(directory.path() / "private", target);
      }
      // Set only after the earlier file is in place, so that it governs the file under test and
      // not the set-up.
      FileCreationMask mask(c.mask);
      TemporaryFile file = making.create(target, {});
      ASSERT_TRUE(file.file().write("new"));
      ASSERT_EQ(file.closeAndReplace(target).failure, "");
      EXPECT_EQ(readFileBytes(target), "new");
      EXPECT_EQ(modeOf(target), c.expected) << std::oct << modeOf(target);
    }
  }
}

TEST(TemporaryFileTest, ReplacementKeepsTheEarlierFilesOwnerAndGroupWhereAllowed) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "skipped: only root may give a file to another user";
  }
  for (const Making& making : Makings) {
    SCOPED_TRACE(making.name);
    TempDirectory directory;
    const fs::path target = directory.path() / "pq35";
    writeFile(target, "earlier");
    // An owner other than the running root, so a replacement that simply kept its creator's IDs
    // would be noticed.
    ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    TemporaryFile file = making.create(target, {});
    ASSERT_TRUE(file.file().write("new"));
    ASSERT_EQ(file.closeAndReplace(target).failure, "");
    struct stat status {};
    ASSERT_EQ(::lstat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_EQ(status.st_gid, 65534u);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
  }
}

TEST(TemporaryFileTest, HardLinkNamedLikeTheTargetIsSplitOff) {
  for (const Making& making : Makings) {
    SCOPED_TRACE(making.name);
    TempDirectory directory;
    const fs::path target = directory.path() / "pq35";
    writeFile(target, "earlier");
    // Both names now stand for one file. Writing into it in place would change kept as well; a
    // rename gives only the target's name to the new file.
    fs::create_hard_link(target, directory.path() / "kept");
    TemporaryFile file = making.create(target, {});
    ASSERT_TRUE(file.file().write("new"));
    ASSERT_EQ(file.closeAndReplace(target).failure, "");
    EXPECT_EQ(readFileBytes(target), "new");
    EXPECT_EQ(readFileBytes(directory.path() / "kept"), "earlier");
  }
}

TEST(TemporaryFileTest, LeftoversOfThisUsersEarlierRunsGoAndNothingElse) {
  TempDirectory directory;
  const fs::path target = directory.path() / "pq35";
  const fs::path elsewhere = directory.path() / "elsewhere";
  writeFile(elsewhere, "kept");
  struct Case {
    const char* name;
    const char* file;
    std::function<void(const fs::path&)> plant;
    bool removed;
  };
  // Declared outside the table so that the handle its lambda opens lives on through the
  // replacement below. That open handle is what sets this case apart from a plain leftover.
  std::optional<OwnedFile> held;
  // The names that go are the target's own name, ".tmp-" and exactly six letters or digits. A
  // matching name is not enough: the file must also be a regular one, owned by this user, with no
  // second hard link and not in use by a live run.
  const Case cases[] = {
      {"a leftover", "pq35.tmp-a1B2c3", [](const fs::path& p) { writeFile(p, "left"); }, true},
      {"a read-only leftover", "pq35.tmp-ReadOn",
       [](const fs::path& p) {
         writeFile(p, "left");
         fs::permissions(p, fs::perms::owner_read);
       },
       true},
      {"a file a live run still writes", "pq35.tmp-held00",
       [&](const fs::path& p) { held = OwnedFile::create(p); }, false},
      {"another user's file", "pq35.tmp-nobody",
       [](const fs::path& p) {
         writeFile(p, "theirs");
         ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
       },
       false},
      {"a link", "pq35.tmp-link00", [&](const fs::path& p) { fs::create_symlink(elsewhere, p); },
       false},
      {"a directory", "pq35.tmp-dir000", [](const fs::path& p) { fs::create_directory(p); }, false},
      {"a file of the user's own with another name too", "pq35.tmp-Backup",
       [&](const fs::path& p) { fs::create_hard_link(elsewhere, p); }, false},
      {"a longer name", "pq35.tmp-a1B2c3d", [](const fs::path& p) { writeFile(p, "x"); }, false},
      {"an odd letter", "pq35.tmp-a1B2_3", [](const fs::path& p) { writeFile(p, "x"); }, false},
      {"another file's", "pq35x.tmp-a1B2c3", [](const fs::path& p) { writeFile(p, "x"); }, false},
  };
  for (const Case& c : cases) {
    if (std::string(c.name) == "another user's file" && ::geteuid() != 0) {
      continue;  // only root can make one
    }
    c.plant(directory.path() / c.file);
  }
  ASSERT_TRUE(held && held->isOpen());
  TemporaryFile file = TemporaryFile::createFor(target);
  ASSERT_TRUE(file.file().write("new"));
  ASSERT_EQ(file.closeAndReplace(target).failure, "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must skip the same case as the planting loop: a file that was never planted would otherwise
    // be taken for one wrongly removed.
    if (std::string(c.name) == "another user's file" && ::geteuid() != 0) {
      continue;
    }
    EXPECT_EQ(fs::exists(fs::symlink_status(directory.path() / c.file)), !c.removed);
  }
  // This file could be reached through the planted link and through the hard link, so it also
  // shows that neither was written through.
  EXPECT_EQ(readFileBytes(elsewhere), "kept");
}

TEST(TemporaryFileTest, GivenTemporaryNameTakesOnlyThisUsersLeftover) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> plant;
    const char* failure;  // empty: the target is replaced
  };
  const Case cases[] = {
      {"nothing there", [](const fs::path&) {}, ""},
      {"a read-only leftover",
       [](const fs::path& p) {
         writeFile(p, "left");
         fs::permissions(p, fs::perms::owner_read);
       },
       ""},
      {"a link", [](const fs::path& p) { fs::create_symlink("/etc/passwd", p); },
       "its temporary name is taken"},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       "its temporary name is taken"},
      {"a directory", [](const fs::path& p) { fs::create_directory(p); },
       "its temporary name is taken"},
  };
  for (const Making& making : Makings) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(making.name) + ", " + c.name);
      TempDirectory directory;
      const fs::path target = directory.path() / "pq-35.doc";
      const fs::path temporary = directory.path() / "temporary";
      writeFile(target, "earlier");
      c.plant(temporary);
      // Noted before the temporary file is made, because a leftover that may be taken is gone
      // afterwards.
      const fs::file_type planted = fs::symlink_status(temporary).type();
      TemporaryFile file = making.create(target, temporary);
      // The result is not checked here: whichever step meets the obstacle, the case is judged by
      // what closeAndReplace reports.
      file.file().write("new");
      const std::string failure = file.closeAndReplace(target).failure;
      EXPECT_EQ(failure, c.failure);
      // The target holds either all of the new text or all of the earlier one, depending on the
      // reported failure.
      EXPECT_EQ(readFileBytes(target), failure.empty() ? "new" : "earlier");
      if (failure.empty()) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
      } else {
        // What could not be taken must still be there as the same kind of thing: neither removed
        // nor replaced by a regular file.
        EXPECT_EQ(fs::symlink_status(temporary).type(), planted);
      }
    }
  }
}

}  // namespace
}  // namespace pq35::testing

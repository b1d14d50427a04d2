// A file of the program's in a directory with a default ACL ends as any program's new file
// there would, and is private while it is written; a replacement keeps the earlier file's ACL.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/temporary_file.h"
#include "support/access_lists.h"
#include "support/file_creation_mask.h"
#include "support/recording_file_operations.h"
#include "support/temp_directory.h"

namespace pq35::testing {
namespace {

namespace fs = std::filesystem;

// Takes a TemporaryFile from createFor through write to closeAndReplace in a fresh directory and
// compares the bits and access list of the result with a reference: a probe file made there under
// the same umask, or what the earlier file showed just before it was replaced. Both tests first
// ask the helper here, which tries to set an owner entry on the directory and so learns whether
// ACLs work; if not, the test skips itself. A default ACL counts only for files made after it is
// set, so the order of the set-up steps matters.
bool aclsWorkIn(const fs::path& directory) { return setAccessLists(directory, "-m u::rwx"); }

TEST(AccessListTest, NewFileEndsAsAnyProgramsWouldAndIsPrivateWhileWritten) {
  struct Case {
    const char* name;
    const char* defaults;  // setfacl's arguments for the directory; empty: no default ACL
  };
  const Case cases[] = {
      {"others get nothing, a named user may read", "-d -m u::rwx,g::rx,o::-,u:daemon:r"},
      {"the three entries alone", "-d -m u::rw,g::r,o::-"},
      {"a group that may write, others that may read", "-d -m u::rwx,g::rwx,o::rx,m::rwx"},
      {"no default ACL", ""},
  };
  for (const bool unnamed : {true, false}) {
    for (const Case& c : cases) {
      // A default ACL takes the umask's place for new files: under the second case a file asked
      // for with 0666 becomes 0640 whatever the mask. Only in the last case does the mask decide.
      for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE(std::string(unnamed ? "unnamed until whole, " : "named from the start, ") +
                     c.name + ", umask 0" + std::to_string(mask));
        TempDirectory directory;
        if (!aclsWorkIn(directory.path())) {
          GTEST_SKIP() << "skipped: no ACLs here (setfacl missing, or a file system without them)";
        }
        if (*c.defaults != '\0') {
          ASSERT_TRUE(setAccessLists(directory.path(), c.defaults));
        }
        // In force before the probe and the file under test are made, so that both meet the same
        // mask.
        FileCreationMask creationMask(mask);
        const fs::path probe = newFileMadeAsAnyProgramWould(directory.path(), "probe");
        const fs::path target = directory.path() / "pq35";
        RecordingFileOperations operations;
        operations.unnamedFiles = unnamed;
        TemporaryFile file = TemporaryFile::createFor(target, {}, operations);
        ASSERT_TRUE(file.write("new"));
        // The group bits show the ACL's mask entry, so no bits within 077 also means nothing for a
        // named user such as daemon. An unnamed file has no path to check.
        if (!unnamed) {
          EXPECT_EQ(permissionBitsOf(file.file().path()) & 077, 0u)
              << "no one but its owner may read it while it is written";
        }
        ASSERT_EQ(file.closeAndReplace(target).failure, "");
        EXPECT_EQ(permissionBitsOf(target), permissionBitsOf(probe))
            << std::oct << permissionBitsOf(target);
        EXPECT_EQ(accessListOf(target), accessListOf(probe));
      }
    }
  }
}

TEST(AccessListTest, ReplacementKeepsTheEarlierFilesAccessListOrItsLackOfOne) {
  struct Case {
    const char* name;
    const char* defaults;  // for the directory
    const char* earlier;   // for the earlier file; empty: its bits alone
    unsigned bits;
  };
  const Case cases[] = {
      {"a named user may read and write", "", "-m u:daemon:rw", 0640},
      {"a named group may read, the mask lets it", "-d -m o::rwx", "-m g:daemon:r,m::r", 0640},
      {"bits alone in a directory with a default ACL", "-d -m u:daemon:rw", "", 0640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory directory;
    if (!aclsWorkIn(directory.path())) {
      GTEST_SKIP() << "skipped: no ACLs here (setfacl missing, or a file system without them)";
    }
    const fs::path target = directory.path() / "pq35";
    std::ofstream(target) << "earlier";
    fs::permissions(target, static_cast<fs::perms>(c.bits));
    if (*c.earlier != '\0') {
      ASSERT_TRUE(setAccessLists(target, c.earlier));
    }
    // Set after the earlier file was made, so that it does not take it.
    if (*c.defaults != '\0') {
      ASSERT_TRUE(setAccessLists(directory.path(), c.defaults));
    }
    const std::optional<std::string> list = accessListOf(target);
    // Read back rather than taken from c.bits, because setfacl recomputes the mask: 0640 with
    // daemon:rw added shows as 0660.
    const unsigned bits = permissionBitsOf(target);
    // In the third case there must be no list here, so that one on the replacement could only come
    // from the directory's default ACL.
    EXPECT_EQ(list.has_value(), *c.earlier != '\0');
    TemporaryFile file = TemporaryFile::createFor(target);
    ASSERT_TRUE(file.write("new"));
    ASSERT_EQ(file.closeAndReplace(target).failure, "");
    EXPECT_EQ(readFileBytes(target), "new");
    EXPECT_EQ(accessListOf(target), list);
    EXPECT_EQ(permissionBitsOf(target), bits) << std::oct << permissionBitsOf(target);
  }
}

}  // namespace
}  // namespace pq35::testing

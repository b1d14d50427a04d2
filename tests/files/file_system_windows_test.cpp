// The file operations on Windows keep the guarantees they keep on Linux: files made exclusively
// and never through a link, read back through their own handle, removed only while the name
// still names them, put in place of an earlier file by one rename, with the same reasons.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "files/platform_files.h"
#include "files/text_file.h"
#include "support/temp_directory.h"
#include "texts/manual_file.h"
#include "texts/plain_texts.h"
#include "texts/stored_texts.h"

namespace pq35::testing {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// and no handle stays open when the helper returns. Binary mode keeps "\r\n" as given, and a file
// already there is cut to nothing first.
void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Sets the read-only attribute in place of whatever attributes the file had. ASSERT_TRUE in a
// helper leaves the helper alone: on failure the test is marked failed but runs on.
void makeReadOnly(const fs::path& path) {
  ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
}

// Puts something under the name "taken" by each case's own means, then asks for an exclusive
// create. The directory case has a reason of its own, while a read-only file is reported like a
// writable one.
TEST(WindowsFileSystemTest, CreateFailsOnWhateverStandsUnderTheName) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* failure;
  };
  const Case cases[] = {
      {"a file", [](const fs::path& p) { writeFile(p, "earlier"); }, "something is in the way"},
      {"a read-only file",
       [](const fs::path& p) {
         writeFile(p, "earlier");
         makeReadOnly(p);
       },
       "something is in the way"},
      {"a directory", [](const fs::path& p) { fs::create_directory(p); },
       "a directory is in the way"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case, so that "taken" holds what this case made and nothing from
    // the case before.
    TempDirectory directory;
    const fs::path path = directory.path() / "taken";
    c.make(path);
    OwnedFile file = OwnedFile::create(path);
    EXPECT_FALSE(file.isOpen());
    // Asked apart from the failure text, as a caller can try another name when the name was taken
    // but not when the disk refused. A directory counts as a taken name too.
    EXPECT_TRUE(file.nameWasTaken());
    EXPECT_EQ(file.failure(), c.failure);
  }
}

TEST(WindowsFileSystemTest, ReadBackComesThroughTheHandleWhateverIsPutUnderTheName) {
  TempDirectory directory;
  const fs::path path = directory.path() / "made";
  OwnedFile file = OwnedFile::create(path);
  ASSERT_TRUE(file.isOpen());
  ASSERT_TRUE(file.write("the bytes we wrote"));
  // Someone moves the file away and puts another one under its name.
  ASSERT_TRUE(::MoveFileExW(path.c_str(), (directory.path() / "moved").c_str(), 0));
  // The move has freed the name, so this makes a second file instead of changing the one that the
  // handle belongs to.
  writeFile(path, "planted by someone else");
  EXPECT_EQ(file.readAll(), "the bytes we wrote");
  // The planted file is not ours: it stays, and ours goes only under its own name.
  EXPECT_FALSE(removeIfSameFile(path, file.identity()));
  EXPECT_EQ(readFileBytes(path), "planted by someone else");
  // The identity follows the file through the move: the same value that was refused under "made"
  // matches under "moved", although the handle is still open.
  EXPECT_TRUE(removeIfSameFile(directory.path() / "moved", file.identity()));
  // Windows may go on listing a deleted file until its last handle is closed, so the handle goes
  // before the directory is listed.
  file.close();
  EXPECT_EQ(namesIn(directory.path()), std::vector<std::string>{"made"});
}

// Both files are held open together, so the system cannot give the second the identity of the
// first. An identity taken by name has to equal the one taken through the handle, which is what
// lets removeIfSameFile compare the two.
TEST(WindowsFileSystemTest, IdentityTellsFilesApart) {
  TempDirectory directory;
  OwnedFile first = OwnedFile::create(directory.path() / "first");
  OwnedFile second = OwnedFile::create(directory.path() / "second");
  ASSERT_TRUE(first.isOpen() && second.isOpen());
  EXPECT_EQ(identityOf(directory.path() / "first"), first.identity());
  EXPECT_EQ(identityOf(directory.path() / "second"), second.identity());
  EXPECT_NE(first.identity(), second.identity());
  // A name with nothing under it gives no identity instead of an error, so it can equal no file's
  // identity.
  EXPECT_EQ(identityOf(directory.path() / "none"), std::nullopt);
}

TEST(WindowsFileSystemTest, LeftoversGoReadOnlyOnesTooButNoDirectory) {
  TempDirectory directory;
  writeFile(directory.path() / "plain", "x");
  writeFile(directory.path() / "read-only", "x");
  makeReadOnly(directory.path() / "read-only");
  fs::create_directory(directory.path() / "directory");
  // "none" was not made: removing a leftover that is not there has to pass quietly, and the
  // directory has to outlast the call.
  for (const char* name : {"plain", "read-only", "directory", "none"}) {
    removeLeftover(directory.path() / name);
  }
  EXPECT_EQ(namesIn(directory.path()), std::vector<std::string>{"directory"});
}

// A leftover's name is the prefix and exactly six letters or digits. "a1B2c3" and "ReadOn" fit and
// go; "a1B2c3d" has seven and "a1B2_3" has an underscore, so both stay. "held00" and "dir000" fit
// as well, but the first is open and the second is a directory.
TEST(WindowsFileSystemTest, LeftoversOfEarlierRunsGoButNotAFileARunHoldsOpen) {
  TempDirectory directory;
  writeFile(directory.path() / "pq35.tmp-a1B2c3", "left");
  writeFile(directory.path() / "pq35.tmp-ReadOn", "left");
  makeReadOnly(directory.path() / "pq35.tmp-ReadOn");
  OwnedFile held = OwnedFile::create(directory.path() / "pq35.tmp-held00");
  ASSERT_TRUE(held.isOpen());
  fs::create_directory(directory.path() / "pq35.tmp-dir000");
  writeFile(directory.path() / "pq35.tmp-a1B2c3d", "a longer name");
  writeFile(directory.path() / "pq35.tmp-a1B2_3", "an odd letter");
  removeLeftoversNamed(directory.path(), "pq35.tmp-");
  // The names are expected in byte order, in which '_' comes before 'c'.
  EXPECT_EQ(namesIn(directory.path()),
            (std::vector<std::string>{"pq35.tmp-a1B2_3", "pq35.tmp-a1B2c3d", "pq35.tmp-dir000",
                                      "pq35.tmp-held00"}));
  // The single removal tells the caller why the file stayed: Held, as the handle from
  // OwnedFile::create is still open here.
  EXPECT_EQ(removeLeftover(directory.path() / "pq35.tmp-held00"), Leftover::Held);
}

// The second argument of removeLeftover is what the program's file would begin with. A shorter
// file agrees if it is a prefix of that text, a longer one if it starts with it. A file that
// disagrees, or that has a second name, is Foreign and stays as it was.
TEST(WindowsFileSystemTest, LeftoverIsOnlyAFileWithOneNameThatAgreesWithWhatTheProgramWrites) {
  // The case of a file cut short takes the first nine characters, "\r\n---- PR", which end in the
  // middle of the heading. An empty file is the shortest prefix and agrees as well.
  const std::string beginning = "\r\n---- PROBLEM ----\r\n\r\n\r\n";
  struct Case {
    const char* name;
    std::function<void(const fs::path&, const fs::path&)> make;  // the name, a file elsewhere
    bool removed;
  };
  const Case cases[] = {
      {"an empty file", [](const fs::path& p, const fs::path&) { writeFile(p, ""); }, true},
      {"cut short within the beginning",
       [&](const fs::path& p, const fs::path&) { writeFile(p, beginning.substr(0, 9)); }, true},
      {"the beginning and more",
       [&](const fs::path& p, const fs::path&) { writeFile(p, beginning + "a plan\r\n"); }, true},
      {"other bytes", [](const fs::path& p, const fs::path&) { writeFile(p, "the user's own"); },
       false},
      {"a second name of a file that agrees",
       [&](const fs::path& p, const fs::path& elsewhere) {
         writeFile(elsewhere, beginning);
         // The bytes agree here, so the second name is the one thing that can make the file
         // Foreign.
         fs::create_hard_link(elsewhere, p);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory directory;
    const fs::path name = directory.path() / "pq35.tmp-a1B2c3";
    const fs::path elsewhere = directory.path() / "elsewhere";
    c.make(name, elsewhere);
    // Read before the removal is tried, to show afterwards that a foreign file was neither removed
    // nor changed.
    const std::string before = readFileBytes(name);
    EXPECT_EQ(removeLeftover(name, beginning), c.removed ? Leftover::None : Leftover::Foreign);
    EXPECT_EQ(fs::exists(name), !c.removed);
    if (!c.removed) {
      EXPECT_EQ(readFileBytes(name), before);
    }
  }
}

// Another program holds the report open, as an editor that shows it does: it lets others read
// it, but not delete it or rename over it.
TEST(WindowsFileSystemTest, FileThatAnotherProgramHoldsOpenIsInUseNotAPermissionMatter) {
  TempDirectory directory;
  const fs::path report = directory.path() / "pq35";
  writeFile(report, "earlier report\r\n");
  HANDLE editor = ::CreateFileW(report.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(editor, INVALID_HANDLE_VALUE);
  writeFile(directory.path() / "new", "the new report\r\n");
  // The rename is tried by itself first, then by way of TextFile, so that the same reason is seen
  // to pass unchanged through both layers.
  EXPECT_EQ(renameOver(directory.path() / "new", report), "in use by another program");
  TextFile file = TextFile::replace(report);
  file.write("the new report\n");
  // The new report is written beside the old one, so the open handle gets in the way at the
  // rename, which is part of close().
  EXPECT_FALSE(file.close());
  EXPECT_EQ(file.failure(), "in use by another program");
  ::CloseHandle(editor);
  EXPECT_EQ(readFileBytes(report), "earlier report\r\n");
}

// An empty reason means success. Then the target has the new bytes and the source name is gone;
// after a refusal both the directory and the source file are still there.
TEST(WindowsFileSystemTest, RenameOverReplacesInOneStepOrSaysWhy) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* failure;  // empty: replaced
  };
  const Case cases[] = {
      {"nothing there", [](const fs::path&) {}, ""},
      {"an earlier file", [](const fs::path& p) { writeFile(p, "earlier"); }, ""},
      {"a read-only earlier file",
       [](const fs::path& p) {
         writeFile(p, "earlier");
         makeReadOnly(p);
       },
       ""},
      {"a directory", [](const fs::path& p) { fs::create_directory(p); },
       "a directory is in the way"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory directory;
    const fs::path from = directory.path() / "new";
    const fs::path to = directory.path() / "target";
    writeFile(from, "the new file");
    c.make(to);
    EXPECT_EQ(renameOver(from, to), c.failure);
    if (std::string(c.failure).empty()) {
      EXPECT_EQ(readFileBytes(to), "the new file");
      EXPECT_FALSE(fs::exists(from));
    } else {
      EXPECT_TRUE(fs::is_directory(to));
      EXPECT_EQ(readFileBytes(from), "the new file");
    }
  }
}

TEST(WindowsFileSystemTest, ReportFileTakesThePlaceOfTheEarlierOneOnlyWhenClosedWhole) {
  TempDirectory directory;
  const fs::path report = directory.path() / "pq35";
  writeFile(report, "earlier report\r\n");
  // The earlier report is read-only, so the rename inside close() has to get past that attribute
  // as well.
  makeReadOnly(report);
  TextFile file = TextFile::replace(report);
  ASSERT_TRUE(file.isOpen());
  file.write("first line\n");
  EXPECT_EQ(readFileBytes(report), "earlier report\r\n");  // still the earlier one
  EXPECT_EQ(namesIn(directory.path()).size(), 2u);         // and the new one beside it
  file.write("second line\n");
  EXPECT_TRUE(file.close());
  // Each '\n' handed to write() arrives in the file as "\r\n".
  EXPECT_EQ(readFileBytes(report), "first line\r\nsecond line\r\n");
  EXPECT_EQ(namesIn(directory.path()), std::vector<std::string>{"pq35"});
}

// The directory is met when the file is to be put in place, so the reason is asked for after
// close(). The list of names then shows that the temporary file was removed too.
TEST(WindowsFileSystemTest, ReportBlockedByADirectorySaysSoAndLeavesNothingBehind) {
  TempDirectory directory;
  fs::create_directory(directory.path() / "pq35");
  TextFile file = TextFile::replace(directory.path() / "pq35");
  file.write("a line\n");
  EXPECT_FALSE(file.close());
  EXPECT_EQ(file.failure(), "a directory is in the way");
  EXPECT_EQ(namesIn(directory.path()), std::vector<std::string>{"pq35"});
}

TEST(WindowsFileSystemTest, ManualsTemporaryNameIsSpelledByItsCodePage437Glyphs) {
  // On Windows native() is the wide string, so this compares UTF-16 units, with a no-break space
  // at both ends.
  EXPECT_EQ(fileNameFromCp437(ManualTempName).native(), L"\u00a0`~^'\u00a0");
}

TEST(WindowsFileSystemTest, ManualIsWrittenByWayOfItsTemporaryFileWhichThenGoes) {
  TempDirectory directory;
  std::int32_t counter = 0;
  writeManualFile(directory.path(), counter);
  EXPECT_EQ(readFileBytes(directory.path() / "pq-35.doc"), withCrLf(plainTextLines("manual.txt")));
  // One name is left, so the temporary file was renamed or removed and not copied and forgotten.
  EXPECT_EQ(namesIn(directory.path()), std::vector<std::string>{"pq-35.doc"});
}

TEST(WindowsFileSystemTest, ManualLeavesAFileUnderItsTemporaryNameAlone) {
  TempDirectory directory;
  const fs::path temporary = directory.path() / fileNameFromCp437(ManualTempName);
  // A directory cannot be cleared away as a leftover, so the name stays blocked for the whole call
  // and the manual of the earlier run has to stay as it is.
  fs::create_directory(temporary);
  writeFile(directory.path() / "pq-35.doc", "manual of an earlier run\r\n");
  std::int32_t counter = 0;
  writeManualFile(directory.path(), counter);
  EXPECT_TRUE(fs::is_directory(temporary));
  EXPECT_EQ(readFileBytes(directory.path() / "pq-35.doc"), "manual of an earlier run\r\n");
}

}  // namespace
}  // namespace pq35::testing

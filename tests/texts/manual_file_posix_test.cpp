// The manual file: written whole into pq-35.doc through the temporary file, whatever was left
// under either name, and never stopping the run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/file_size_limit.h"
#include "support/recording_file_operations.h"
#include "support/temp_directory.h"
#include "texts/manual_file.h"
#include "texts/plain_texts.h"

namespace pq35::testing {
namespace {

namespace fs = std::filesystem;

// Every test and every case in a loop makes its own, so no files or counter value carry over from
// one to the next.
struct ManualRun {
  TempDirectory directory;
  std::int32_t descrambleCounter = 0;

  fs::path manual() const { return directory.path() / ManualFileName; }
  fs::path temporary() const { return directory.path() / ManualTempName; }
};

void writeFile(const fs::path& path, const std::string& bytes) {
  // The stream is a temporary, so the file is closed at the end of the statement and the next step
  // finds all its bytes. Binary mode leaves line ends as given.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string expectedManual() { return withCrLf(plainTextLines("manual.txt")); }

TEST(ManualFileTest, WritesTheManualAs625CrLfLinesAndRemovesTheTemporaryFile) {
  ManualRun run;
  writeManualFile(run.directory.path(), run.descrambleCounter);
  const std::string bytes = readFileBytes(run.manual());
  EXPECT_EQ(bytes, expectedManual());
  std::size_t lineEnds = 0;
  std::size_t emptyLines = 0;
  // The search goes on two bytes past each find, so every CR LF counts once.
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos;
       at = bytes.find("\r\n", at + 2)) {
    ++lineEnds;
    // A line is empty when its CR LF opens the file or directly follows another: in "ab\r\n\r\n"
    // the pair at 2 follows "ab" and does not count, the pair at 4 follows the pair at 2 and does.
    // The test for 0 stands first because at - 2 would wrap round there.
    emptyLines += (at == 0 || bytes.compare(at - 2, 2, "\r\n") == 0) ? 1 : 0;
  }
  EXPECT_EQ(lineEnds, 625u);
  EXPECT_EQ(emptyLines, 217u);
  // 22805 bytes of text and two for each of the 625 line ends make 24055.
  EXPECT_EQ(bytes.size(), 22805u + 2 * 625u);
  // symlink_status looks at the name itself; plain exists would follow a link and miss a dangling
  // one.
  EXPECT_FALSE(fs::exists(fs::symlink_status(run.temporary())));
}

TEST(ManualFileTest, TemporaryNameIsTheSixOddBytes) {
  EXPECT_EQ(ManualTempName, std::string("\xff`~^'\xff"));
  EXPECT_EQ(ManualTempName.size(), 6u);
}

TEST(ManualFileTest, ReplacesReadOnlyLeftoversUnderEitherName) {
  struct Case {
    const char* name;
    bool leftoverManual;
    bool leftoverTemporary;
  };
  const Case cases[] = {
      {"read-only pq-35.doc", true, false},
      {"read-only temporary file", false, true},
      {"both", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ManualRun run;
    for (auto [wanted, path] : {std::pair{c.leftoverManual, run.manual()},
                                std::pair{c.leftoverTemporary, run.temporary()}}) {
      if (wanted) {
        writeFile(path, "old text from an earlier run\r\n");
        // Without write permission an ordinary user cannot open the leftover to overwrite it, but
        // can still remove or replace it, which takes rights on the directory only.
        fs::permissions(path, fs::perms::owner_read | fs::perms::group_read);
      }
    }
    writeManualFile(run.directory.path(), run.descrambleCounter);
    EXPECT_EQ(readFileBytes(run.manual()), expectedManual());
    EXPECT_FALSE(fs::exists(fs::symlink_status(run.temporary())));
  }
}

TEST(ManualFileTest, WhatIsNoLeftoverUnderTheTemporaryNameIsLeftAloneAndTheFailureSaid) {
  TempDirectory elsewhere;
  // Lies outside the run's directory and is shared by all cases; a write through the planted link
  // would show in the check after the loop.
  const fs::path precious = elsewhere.path() / "precious";
  writeFile(precious, "keep me\n");
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> plant;
  };
  const Case cases[] = {
      {"a link", [&](const fs::path& p) { fs::create_symlink(precious, p); }},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
      {"another user's file",
       [](const fs::path& p) {
         // Written before it is given away, so that only its owner sets it apart from an ordinary
         // file.
         writeFile(p, "theirs");
         ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made a std::string because == on two char pointers would compare addresses.
    if (std::string(c.name) == "another user's file" && ::geteuid() != 0) {
      continue;  // only root can make one
    }
    ManualRun run;
    writeFile(run.manual(), "manual of an earlier run\r\n");
    c.plant(run.temporary());
    // Taken before the call and without following links, so a link replaced by a regular file
    // would show as a changed type.
    const fs::file_type planted = fs::symlink_status(run.temporary()).type();
    EXPECT_EQ(writeManualFile(run.directory.path(), run.descrambleCounter),
              "its temporary name is taken");
    EXPECT_EQ(fs::symlink_status(run.temporary()).type(), planted);
    EXPECT_EQ(readFileBytes(run.manual()), "manual of an earlier run\r\n");
  }
  EXPECT_EQ(readFileBytes(precious), "keep me\n");
}

TEST(ManualFileTest, LinkPlantedUnderTheManualNameRedirectsNothing) {
  ManualRun run;
  TempDirectory elsewhere;
  const fs::path target = elsewhere.path() / "precious";
  writeFile(target, "keep me\n");
  // Opening this name for writing would overwrite the target; putting a new file in its place
  // drops the link and leaves the target alone.
  fs::create_symlink(target, run.manual());
  writeManualFile(run.directory.path(), run.descrambleCounter);
  EXPECT_EQ(readFileBytes(target), "keep me\n");
  EXPECT_FALSE(fs::is_symlink(run.manual()));
  EXPECT_EQ(readFileBytes(run.manual()), expectedManual());
}

TEST(ManualFileTest, WritesNothingWhenTheTemporaryFileCannotBeCreated) {
  ManualRun run;
  // A directory cannot be opened as a file to write, not even by root, whom permission bits would
  // not stop.
  fs::create_directory(run.temporary());
  writeFile(run.manual(), "manual of an earlier run\r\n");
  writeManualFile(run.directory.path(), run.descrambleCounter);  // returns: the run goes on
  EXPECT_TRUE(fs::is_directory(run.temporary()));
  EXPECT_EQ(readFileBytes(run.manual()), "manual of an earlier run\r\n");
}

TEST(ManualFileTest, DirectoryInTheWayOfTheManualLeavesNoTemporaryFileBehind) {
  ManualRun run;
  // A file cannot be renamed onto a directory, so the failure comes only at the last step, when
  // the temporary file already exists and has to be cleared away.
  fs::create_directory(run.manual());
  writeManualFile(run.directory.path(), run.descrambleCounter);
  EXPECT_TRUE(fs::is_directory(run.manual()));
  EXPECT_FALSE(fs::exists(fs::symlink_status(run.temporary())));
}

TEST(ManualFileTest, ManualThatCannotBeWrittenWholeDoesNotReplaceTheOldOne) {
  ManualRun run;
  writeFile(run.manual(), "manual of an earlier run\r\n");
  {
    // The manual's 24055 bytes do not fit under 4096, so writing breaks off partway. The inner
    // block ends the limit's life before the files are checked.
    FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.active());
    writeManualFile(run.directory.path(), run.descrambleCounter);
  }
  EXPECT_EQ(readFileBytes(run.manual()), "manual of an earlier run\r\n");
  EXPECT_FALSE(fs::exists(fs::symlink_status(run.temporary())));
}

TEST(ManualFileTest, SetsTheCounterAfreshAndEveryRunWritesTheSameManual) {
  ManualRun run;
  // The first run starts from -77, the second from whatever the first left; the same manual and
  // the same final counter show that the starting value plays no part.
  run.descrambleCounter = -77;
  writeManualFile(run.directory.path(), run.descrambleCounter);
  const std::int32_t after = run.descrambleCounter;
  writeManualFile(run.directory.path(), run.descrambleCounter);
  EXPECT_EQ(readFileBytes(run.manual()), expectedManual());
  EXPECT_EQ(run.descrambleCounter, after);
}

// Runs that share a directory each put their manual in place; in a directory that others may
// write too, what took the place of this run's is no failure when it is the very same manual.
TEST(ManualFileTest, AnotherRunsEqualManualInItsPlaceIsNoFailure) {
  struct Case {
    const char* name;
    bool sameManual;
    const char* failure;
  };
  // An empty string is what writeManualFile returns when nothing failed.
  for (const Case& c : {Case{"the same manual", true, ""},
                        Case{"another file", false, "another file took its place"}}) {
    SCOPED_TRACE(c.name);
    ManualRun run;
    fs::permissions(run.directory.path(), fs::perms(0777));
    RecordingFileOperations operations;
    // Called inside writeManualFile once its rename is done, with the manual's final name as the
    // second path. The other file is renamed over that name, not written into it, so a different
    // file stands there and the run's own is gone.
    operations.afterRename = [&](const fs::path&, const fs::path& to) {
      writeFile(run.directory.path() / "other", c.sameManual ? expectedManual() : "other\r\n");
      fs::rename(run.directory.path() / "other", to);
    };
    EXPECT_EQ(writeManualFile(run.directory.path(), run.descrambleCounter, operations), c.failure);
    // The hook's own rename goes past the recorder, so the single call is the program's: it does
    // not try again after finding another file.
    EXPECT_EQ(operations.callsOf("rename").size(), 1u);
    EXPECT_FALSE(fs::exists(fs::symlink_status(run.temporary())));
  }
}

}  // namespace
}  // namespace pq35::testing

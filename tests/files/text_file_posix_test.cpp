/*
 * Checks how text written to a TextFile reaches its final name. Lines gather in a temporary file
 * with "\n" turned into "\r\n", and close() puts that file in place of whatever had the name, be
 * it a read-only file or a link. Failures on the way are kept and come out through close() and
 * failure(), so the tests write first, close, and then ask for the reason. Most tests use the real
 * file system; one records the file operations to count the writes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/text_file.h"
#include "support/file_size_limit.h"
#include "support/recording_file_operations.h"
#include "support/temp_directory.h"

namespace pq35::testing {
namespace {

namespace fs = std::filesystem;

TEST(TextFileTest, WritesEveryLineFeedAsCarriageReturnAndLineFeed) {
  TempDirectory directory;
  fs::path path = directory.path() / "out";
  TextFile file = TextFile::replace(path);
  ASSERT_TRUE(file.isOpen());
  file.write("\nab\n\n");
  // Text from print() goes through the same line-end change as write(): 42 in five columns and 2.5
  // in seven give "   42|   2.50" and "\r\n".
  file.print("%5ld|%7.2f\n", 42L, 2.5);
  EXPECT_TRUE(file.close());
  EXPECT_EQ(readFileBytes(path), "\r\nab\r\n\r\n   42|   2.50\r\n");
}

TEST(TextFileTest, WritesWholeLinesAtOnceAndNothingUnderItsNameBeforeItIsClosed) {
  TempDirectory directory;
  fs::path path = directory.path() / "lines";
  RecordingFileOperations operations;
  TextFile file = TextFile::replace(path, {}, operations);
  ASSERT_TRUE(file.isOpen());
  file.write("ab\ncd");
  EXPECT_EQ(operations.callsOf("write").size(), 1u);  // "ab" and its line end only
  file.print("%d\n", 5);
  file.write("tail");
  // "cd" had no line end and waited, so the second write is "cd5\r\n". "tail" waits in turn until
  // close() writes it without adding a line end.
  EXPECT_EQ(operations.callsOf("write").size(), 2u);
  // symlink_status looks at the name itself, so even a link that leads nowhere would count as
  // something there.
  EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
  EXPECT_TRUE(file.close());
  EXPECT_EQ(readFileBytes(path), "ab\r\ncd5\r\ntail");
}

TEST(TextFileTest, GivenTemporaryNameReplacesALeftoverAndIsGoneAfterwards) {
  TempDirectory directory;
  fs::path path = directory.path() / "target";
  fs::path temporary = directory.path() / "temporary";
  std::ofstream(temporary) << "left over";
  // Read-only, so the leftover has to be removed by its name; opening it for writing would be
  // refused to an ordinary user.
  fs::permissions(temporary, fs::perms::owner_read);
  {
    TextFile file = TextFile::replace(path, temporary);
    file.write("new\n");
    EXPECT_TRUE(file.close());
  }
  EXPECT_EQ(readFileBytes(path), "new\r\n");
  EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
}

TEST(TextFileTest, ReplacesAReadOnlyFileFromAnEarlierRun) {
  TempDirectory directory;
  fs::path path = directory.path() / "out";
  std::ofstream(path) << "old contents that are longer";
  fs::permissions(path, fs::perms::owner_read);
  TextFile file = TextFile::replace(path);
  file.write("new");
  EXPECT_TRUE(file.close());
  EXPECT_EQ(readFileBytes(path), "new");
}

TEST(TextFileTest, ReplacesAPlantedLinkInsteadOfWritingThroughIt) {
  TempDirectory directory;
  fs::path target = directory.path() / "target";
  std::ofstream(target) << "keep me";
  fs::path path = directory.path() / "out";
  fs::create_symlink(target, path);
  TextFile file = TextFile::replace(path);
  file.write("report");
  EXPECT_TRUE(file.close());
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_EQ(readFileBytes(path), "report");
  // Writing through the link would have changed this file. The rename replaces the link and leaves
  // the file it pointed to alone.
  EXPECT_EQ(readFileBytes(target), "keep me");
}

TEST(TextFileTest, SaysWhyAFileCannotBeCreatedOrPutInPlace) {
  TempDirectory directory;
  fs::create_directory(directory.path() / "out");
  TextFile blocked = TextFile::replace(directory.path() / "out");
  blocked.write("nothing\n");
  EXPECT_FALSE(blocked.close());
  EXPECT_EQ(blocked.failure(), "a directory is in the way");
  EXPECT_TRUE(fs::is_directory(directory.path() / "out"));
  EXPECT_EQ(namesIn(directory.path()), std::vector<std::string>{"out"});

  // Here the failure comes at the start, as the temporary file has no directory to stand in, while
  // a blocked name above shows up at close().
  TextFile missing = TextFile::replace(directory.path() / "no-such-dir" / "out");
  EXPECT_FALSE(missing.isOpen());
  missing.write("nothing");  // harmless on a file that is not open
  EXPECT_FALSE(missing.close());
  EXPECT_EQ(missing.failure(), "no such file or directory");
}

TEST(TextFileTest, AFailedWriteIsReportedOnClose) {
  TempDirectory directory;
  fs::path path = directory.path() / "out";
  // A file size limit makes the writes fail as a full disk would.
  TextFile file = TextFile::replace(path);
  // Kept outside the block so that the result is checked after the limit object is gone, and the
  // limit of 10 bytes covers little more than the write of 100.
  bool closed = true;
  {
    FileSizeLimit limit(10);
    ASSERT_TRUE(limit.active());
    file.write(std::string(100, 'x'));
    closed = file.close();
  }
  EXPECT_FALSE(closed);
  EXPECT_EQ(file.failure(), "file too large");
}

}  // namespace
}  // namespace pq35::testing

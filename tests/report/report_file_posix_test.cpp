/*
 * Checks the report byte for byte, and how its file comes into place or fails to. A whole report
 * is opened, given its header, plan lines and totals in that order, and closed; the status from
 * closing is where a failure shows, and the bytes are read only after it. Lengths in plan lines
 * and totals are hundredths of a unit, so 800 stands for 8.00. Expected text either goes through
 * dos() or spells out its \r\n line ends.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "report/report_file.h"
#include "support/file_size_limit.h"
#include "support/recording_file_operations.h"
#include "support/report_fixtures.h"
#include "support/temp_directory.h"

namespace pq35::testing {
namespace {

namespace fs = std::filesystem;

/// Writes a whole report for `job` with the given lines and totals and returns its bytes.
std::string writeReport(const CutJob& job, const std::vector<PlanLine>& lines,
                        const PlanTotals& totals) {
  TempDirectory directory;
  fs::path path = directory.path() / ReportFileName;
  TextFile file = openReportFile(path);
  writeReportHeader(file, job);
  for (const PlanLine& line : lines) {
    writePlanLine(file, job, line);
  }
  writePlanTotals(file, job, totals);
  ReportFileStatus status = closeReportFile(file);
  // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in a
  // function that returns a string.
  EXPECT_TRUE(status.written);
  EXPECT_EQ(status.failure, "");
  return readFileBytes(path);
}

TEST(ReportFileTest, WritesTheFirstWorkedExample) {
  CutJob job = preparedJob(10.0f, {{3.0f, 4}, {2.0f, 5}});
  // Two bars of 2 x 3 + 2 x 2 = 10 leave nothing and one bar with a single 2 leaves 8, so 3 bars
  // (3000 hundredths) waste 800 and yield the 4 and 5 pieces asked for.
  std::string bytes = writeReport(job, {planLine(2, {2, 2}, 0), planLine(1, {0, 1}, 800)},
                                  planTotals(3, 3000, 800));
  EXPECT_EQ(bytes, dos(FirstExampleReport));
}

TEST(ReportFileTest, WritesDecimalsForAPieceTypeAndAStandardLengthWithAFraction) {
  CutJob job = preparedJob(10.5f, {{2.5f, 3}, {2.0f, 2}});
  // 3 x 2.50 + 2 = 9.50 leaves 1.00 of the first bar, and a lone 2 leaves 8.50 of the second: 9.50
  // of 21.00 units, or 45.238 percent. A count of 0 prints as a dot, and the whole length 2 keeps
  // its short form beside 2.50.
  std::string bytes = writeReport(job, {planLine(1, {3, 1}, 100), planLine(1, {0, 1}, 850)},
                                  planTotals(2, 2100, 950));
  EXPECT_EQ(bytes, dos(R"(
--------------------------   PROBLEM   ---------------------------


  Length of the standard bars available  =   10.50  Units.

   It is required to cut       3  No. of      2.50  Unit lengths,
                               2  No. of      2     Unit lengths,

                                            with a MINIMUM waste.


---------------------------  SOLUTION  ---------------------------


 Standard length =  10.50

 No.          3    2

 Len.      2.50    2    Waste
 ----------------------------
    1  x      3    1     1.00
    1  x      .    1     8.50
 ----------------------------
    2                    9.50


 Total bars  =      2    (          21.00 Units )
 Total waste =      9.50 Units ( 45.238 Percent )


)"));
}

TEST(ReportFileTest, JobWithoutPieceTypesHasNoStatementLinesAndNoPieceColumns) {
  CutJob job = preparedJob(10.0f, {});
  std::string bytes = writeReport(job, {}, planTotals(0, 0, 0));
  // With no bars used the percentage must still come out as 0.000, though the total length it
  // relates to is 0. The blanks after "No." belong to the expected bytes, so an editor that strips
  // trailing blanks breaks this test.
  EXPECT_EQ(bytes, dos(R"(
--------------------------   PROBLEM   ---------------------------


  Length of the standard bars available  =   10     Units.


                                            with a MINIMUM waste.


---------------------------  SOLUTION  ---------------------------


 Standard length =   10

 No.    

 Len.     Waste
 --------------
 --------------
    0         0


 Total bars  =       0   (            0 Units )
 Total waste =       0 Units (  0.000 Percent )


)"));
}

TEST(ReportFileTest, OnlySlotOneCarriesTheLeadingWords) {
  struct Case {
    const char* name;
    int slot;
    std::int32_t count;
    std::int32_t hundredths;
    DisplayMode display;
    const char* expected;
  };
  // The count ends in the same column with or without the words: 99999 follows 27 blanks, where
  // slot 1 has its words and a padded 4. The display mode, not the count, decides whether a line
  // appears, as the empty slot still has a count of 4.
  const Case cases[] = {
      {"slot 1 whole", 1, 4, 300, DisplayMode::Whole,
       "   It is required to cut       4  No. of      3     Unit lengths,\r\n"},
      {"slot 1 decimals", 1, 3, 250, DisplayMode::TwoDecimals,
       "   It is required to cut       3  No. of      2.50  Unit lengths,\r\n"},
      {"later slot", 5, 99999, 1234500, DisplayMode::Whole,
       "                           99999  No. of  12345     Unit lengths,\r\n"},
      {"empty slot", 1, 4, 300, DisplayMode::Empty, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory directory;
    fs::path path = directory.path() / "line";
    // Opened directly and not with openReportFile, which would put the PROBLEM banner before the
    // line.
    TextFile file = TextFile::replace(path);
    statementLine(file, c.slot, c.count, c.hundredths, c.display);
    ASSERT_TRUE(file.close());
    EXPECT_EQ(readFileBytes(path), c.expected);
  }
}

TEST(ReportFileTest, EmptyFirstSlotLeavesNoLineWithTheLeadingWords) {
  // Pieces shorter than one unit sort behind the empty slots.
  CutJob job = preparedJob(10.0f, {{0.5f, 3}, {0.25f, 2}});
  // The rest of the test means nothing unless slot 1 really is empty.
  ASSERT_EQ(job.piece(1).display, DisplayMode::Empty);
  // The five leading zeros stand for the empty slots, so the pieces sit in slots 6 and 7: 3 x 0.50
  // + 2 x 0.25 = 2.00, which leaves 8.00 of the bar.
  std::string bytes =
      writeReport(job, {planLine(1, {0, 0, 0, 0, 0, 3, 2}, 800)}, planTotals(1, 1000, 800));
  EXPECT_EQ(bytes.find("It is required to cut"), std::string::npos);
  const std::string lead(27, ' ');
  EXPECT_NE(bytes.find("Units.\r\n\r\n" + lead + "    3  No. of      0.50  Unit lengths,\r\n" +
                       lead + "    2  No. of      0.25  Unit lengths,\r\n\r\n"),
            std::string::npos);
  // Empty slots get no column in the table either, not even a dot.
  EXPECT_NE(bytes.find("\r\n No.          3      2\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\r\n    1  x      3      2     8.00\r\n"), std::string::npos);
}

TEST(ReportFileTest, ReplacesAReadOnlyReportOfAnEarlierRun) {
  TempDirectory directory;
  fs::path path = directory.path() / ReportFileName;
  // Far longer than the new content, so old bytes left behind by writing over the file in place
  // would show.
  std::ofstream(path) << std::string(5000, 'o');
  // Renaming a new file over this one needs write permission on the directory, not on the file.
  fs::permissions(path, fs::perms::owner_read);
  TextFile file = openReportFile(path);
  ReportFileStatus status = closeReportFile(file);
  EXPECT_TRUE(status.written);
  EXPECT_EQ(readFileBytes(path),
            dos("\n--------------------------   PROBLEM   ---------------------------\n\n\n"));
}

TEST(ReportFileTest, ADirectoryInTheWayIsReportedAndNothingClaimsTheFileWasWritten) {
  TempDirectory directory;
  fs::path path = directory.path() / ReportFileName;
  fs::create_directory(path);
  CutJob job = preparedJob(10.0f, {{3.0f, 4}, {2.0f, 5}});
  // Nothing is checked between opening and closing: the writing calls must be harmless on a report
  // that cannot be put in place, and the reason must last until the close.
  TextFile file = openReportFile(path);
  writeReportHeader(file, job);
  writePlanLine(file, job, planLine(2, {2, 2}, 0));
  writePlanTotals(file, job, planTotals(2, 2000, 0));
  ReportFileStatus status = closeReportFile(file);
  EXPECT_FALSE(status.written);
  EXPECT_EQ(status.failure, "a directory is in the way");
  EXPECT_TRUE(fs::is_directory(path));
}

TEST(ReportFileTest, AnUnwritableDirectoryIsReported) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "permission bits do not stop root";
  }
  TempDirectory directory;
  fs::path locked = directory.path() / "locked";
  fs::create_directory(locked);
  // Without the write bit, names in the directory can be looked up but no file can be made there.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  TextFile file = openReportFile(locked / ReportFileName);
  ReportFileStatus status = closeReportFile(file);
  // Given back before the checks, so that a file wrongly left inside could still be removed.
  fs::permissions(locked, fs::perms::owner_all);
  EXPECT_FALSE(status.written);
  EXPECT_EQ(status.failure, "permission denied");
  EXPECT_FALSE(fs::exists(locked / ReportFileName));
}

TEST(ReportFileTest, AFailedWriteIsReportedAtClose) {
  TempDirectory directory;
  fs::path path = directory.path() / ReportFileName;
  CutJob job = preparedJob(10.0f, {{3.0f, 4}, {2.0f, 5}});
  std::ofstream(path, std::ios::binary) << "report of an earlier run\r\n";
  // A small file size limit makes the writes fail part way, as a full disk would.
  ReportFileStatus status;
  {
    // The banner and problem statement alone pass 200 bytes, so the limit strikes before the
    // totals. The block ends the limit's life before the results are examined.
    FileSizeLimit limit(200);
    ASSERT_TRUE(limit.active());
    TextFile file = openReportFile(path);
    writeReportHeader(file, job);
    writePlanTotals(file, job, planTotals(2, 2000, 0));
    status = closeReportFile(file);
  }
  EXPECT_FALSE(status.written);
  EXPECT_EQ(status.failure, "file too large");
  EXPECT_EQ(readFileBytes(path), "report of an earlier run\r\n");
  // One entry, the earlier report, means that no temporary file stayed behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(directory.path()), fs::directory_iterator()), 1);
}

// Another run in the same directory puts its own report in place after this one was there.
TEST(ReportFileTest, ReportReplacedByAnotherRunsOnceInPlaceWasWrittenAndSaysSo) {
  struct Case {
    const char* name;
    bool sameBytes;
    bool replaced;
  };
  for (const Case& c :
       {Case{"another plan", false, true}, Case{"the very same plan", true, false}}) {
    SCOPED_TRACE(c.name);
    TempDirectory directory;
    fs::path path = directory.path() / ReportFileName;
    // All that a report holds when it is closed straight after opening, so the second case can put
    // identical bytes in its place.
    const std::string banner =
        dos("\n--------------------------   PROBLEM   ---------------------------\n\n\n");
    RecordingFileOperations operations;
    // Runs once this report has been renamed into place and before the close returns, the moment
    // at which another run could slip in. It calls fs::rename itself, not the recorded operations,
    // so the hook does not set itself off again.
    operations.afterRename = [&](const fs::path&, const fs::path&) {
      std::ofstream(directory.path() / "other", std::ios::binary)
          << (c.sameBytes ? banner : "another run's report\r\n");
      fs::rename(directory.path() / "other", path);
    };
    TextFile file = openReportFile(path, operations);
    ReportFileStatus status = closeReportFile(file);
    EXPECT_TRUE(status.written);
    EXPECT_EQ(status.failure, "");
    // The content decides: a different file with the same bytes does not count as a replacement.
    EXPECT_EQ(status.replaced, c.replaced);
  }
}

}  // namespace
}  // namespace pq35::testing

// The job entry in a whole run of the built program: input that ends before a standard length
// or before any piece type, and "0 0" as the first piece line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/program_runner.h"
#include "support/temp_directory.h"

namespace pq35::testing {
namespace {

const std::string EarlierReport = "earlier report\r\nkept as it was\r\n";

void writeEarlierReport(const std::filesystem::path& directory) {
  std::FILE* file = std::fopen((directory / "pq35").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(EarlierReport.data(), 1, EarlierReport.size(), file);
  std::fclose(file);
}

TEST(JobEntryTest, ProgramEndsWithStatusOneAndKeepsAnEarlierReportWhenInputEndsBeforeAJob) {
  struct Case {
    const char* name;
    const char* input;  // one key for the title screen, then the dialog's lines
    const char* error;
  };
  const Case cases[] = {
      {"a word and a refused length", "xabc\n-5\n",
       "pq35: input ended before a standard length was entered; nothing was planned\n"},
      {"a standard length alone", "x10\n",
       "pq35: input ended before a piece type was entered; nothing was planned\n"},
      {"a standard length and refused piece lines", "x10\n11 1\n5 0\n3\n",
       "pq35: input ended before a piece type was entered; nothing was planned\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory directory;
    writeEarlierReport(directory.path());
    ProgramRun run = runProgramWithInput(directory.path(), c.input, {});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.errors, c.error);
    EXPECT_EQ(readFileBytes(directory.path() / "pq35"), EarlierReport);
  }
}

TEST(JobEntryTest, ProgramPlansTheEmptyJobWhenZeroZeroIsTheFirstPieceLine) {
  TempDirectory directory;
  writeEarlierReport(directory.path());
  ProgramRun run = runProgramWithInput(directory.path(), "x10\n0 0\n\na", {});
  EXPECT_EQ(run.exitStatus, 'a') << run.errors;
  EXPECT_EQ(run.errors, "");
  const std::string report = readFileBytes(directory.path() / "pq35");
  EXPECT_NE(report.find(" Total bars  =       0"), std::string::npos) << report;
}

}  // namespace
}  // namespace pq35::testing

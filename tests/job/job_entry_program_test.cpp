// The job entry in a whole run of the built program: input that ends before a standard length.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/program_runner.h"
#include "support/temp_directory.h"

namespace pq35::testing {
namespace {

TEST(JobEntryTest, ProgramEndsWithStatusOneAndKeepsAnEarlierReportWhenNoStandardLength) {
  TempDirectory directory;
  const std::string earlier = "earlier report\r\nkept as it was\r\n";
  {
    std::FILE* file = std::fopen((directory.path() / "pq35").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(earlier.data(), 1, earlier.size(), file);
    std::fclose(file);
  }
  // One key for the title screen, then a word and a refused length before the input ends.
  ProgramRun run = runProgramWithInput(directory.path(), "xabc\n-5\n", {});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.errors.find("standard length"), std::string::npos) << run.errors;
  EXPECT_EQ(readFileBytes(directory.path() / "pq35"), earlier);
}

}  // namespace
}  // namespace pq35::testing

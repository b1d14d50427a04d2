// The stored texts in a whole run of the built program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/program_runner.h"
#include "support/temp_directory.h"
#include "texts/plain_texts.h"

namespace pq35::testing {
namespace {

TEST(TextsProgramTest, RunWritesTheManualShowsTheTitleAndEndsWithTheLastKey) {
  TempDirectory directory;
  const ProgramRun run = runProgramWithInput(directory.path(), "x10\n3 4\n2 5\n0 0\n\n\x1b", {});
  EXPECT_EQ(run.exitStatus, 27);
  EXPECT_EQ(readFileBytes(directory.path() / "pq-35.doc"), withCrLf(plainTextLines("manual.txt")));
  EXPECT_FALSE(std::filesystem::exists(
      std::filesystem::symlink_status(directory.path() / std::string("\xff`~^'\xff"))));
  // The first screen on the stream is the title: its frame on top, its first line on row 3.
  const std::string firstLine = run.output.substr(0, run.output.find('\n'));
  EXPECT_EQ(firstLine.rfind("  \u250c\u2500", 0), 0u) << firstLine;
  const std::string title = plainTextLines("title.txt")[0];
  EXPECT_NE(run.output.find("  \u2502    " + title), std::string::npos);
  EXPECT_NE(run.output.find("Thank you, for using this program."), std::string::npos);
}

}  // namespace
}  // namespace pq35::testing

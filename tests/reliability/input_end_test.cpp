// The built program with a standard input that ends, wherever that happens, or is not open at
// all: the run ends at once as the dialog defines, without waiting or spinning.
#include <gtest/gtest.h>

#include <string>

#include "reliability/run_screens.h"

namespace pq35::testing {
namespace {

// A run that ends because its input did must not have searched for more for long; the CPU time
// also covers the program's start (and a sanitizer's, in the asan build). A run that waits for
// more input instead uses no CPU, until the runner ends it when its time is up: it must have
// ended on its own. Neither depends on how busy the machine is (wall-clock time does: on two
// busy cores under the sanitizers a prompt run took up to 2 s).
constexpr double MostCpuSeconds = 0.5;

void expectEndedPromptly(const ProgramRun& run) {
  EXPECT_FALSE(run.timedOut) << "the run waited for more input after its input had ended";
  EXPECT_LT(run.cpuSeconds, MostCpuSeconds);
}

TEST(InputEndTest, InputEndingAfterAnyKeyOfATypicalRunEndsTheRunPromptly) {
  TempDirectory directory;
  for (std::size_t length = 0; length < TypicalRun.size(); ++length) {
    const std::string input = TypicalRun.substr(0, length);
    SCOPED_TRACE("input \"" + input + "\"");
    ProgramRun run = runProgramWithInput(directory.path(), input, {});
    expectEndedPromptly(run);
    // "x" is the title screen's key; from the first digit on a standard length is there (a
    // line that ends with the input still counts), from the 4 of "3 4" on a piece type, and the
    // closing screen's keys read as 0.
    const std::size_t firstPieceTaken = TypicalRun.find("3 4") + 3;
    if (length <= 1) {
      EXPECT_EQ(run.exitStatus, 1);
      EXPECT_NE(run.errors.find("standard length"), std::string::npos) << run.errors;
    } else if (length < firstPieceTaken) {
      EXPECT_EQ(run.exitStatus, 1);
      EXPECT_NE(run.errors.find("piece type"), std::string::npos) << run.errors;
    } else {
      EXPECT_EQ(run.exitStatus, 0) << run.errors;
      EXPECT_NE(run.output.find("Thank you, for using this program."), std::string::npos);
    }
  }
}

TEST(InputEndTest, UnreadableTextToTheEndOfTheInputEndsTheRunPromptly) {
  struct Case {
    const char* name;
    std::string input;
    int status;
  };
  std::string manyLines;
  for (int i = 0; i < 2000; ++i) {
    manyLines += "no number here\n";
  }
  const Case cases[] = {
      {"before a standard length", "x" + manyLines, 1},
      {"on the first piece line", "x10\n" + manyLines, 1},
      {"on a later piece line, without a last line end", "x10\n3 4\n" + manyLines + "zz", 0},
      {"refused numbers only", "x10\n" + std::string(2000, '-') + "\n11 1\n5 0\n", 1},
      {"refused numbers after a piece type", "x10\n3 4\n" + std::string(2000, '-') + "\n11 1\n", 0},
  };
  TempDirectory directory;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run = runProgramWithInput(directory.path(), c.input, {});
    expectEndedPromptly(run);
    EXPECT_EQ(run.exitStatus, c.status) << run.errors;
  }
}

TEST(InputEndTest, StandardInputThatIsNotOpenEndsTheRunBeforeAStandardLength) {
  TempDirectory directory;
  ProgramOptions options;
  options.inputClosed = true;
  ProgramRun run = runProgram(directory.path(), "", options);
  expectEndedPromptly(run);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.errors.find("standard length"), std::string::npos) << run.errors;
  EXPECT_FALSE(std::filesystem::exists(directory.path() / "pq35"));
}

}  // namespace
}  // namespace pq35::testing

// Whole runs of the built program in a pipe, as a script would drive it: the screens come out as
// plain text on standard output, both files are written, and the last key is the exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/example_runs.h"
#include "support/program_runner.h"
#include "support/temp_directory.h"
#include "texts/plain_texts.h"

namespace pq35::testing {
namespace {

// The title and the report each wait for one key. These two stand before and after the dialog's
// lines in the inputs below.
const std::string TitleKey = "x";
const std::string ReportKey = "\n";

std::string manualFile() { return withCrLf(plainTextLines("manual.txt")); }

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the program starts. Binary mode keeps CR LF as given.
void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(PipeRunTest, TypicalRunPrintsEveryScreenAndWritesBothFiles) {
  TempDirectory directory;
  const ExampleRun& typical = exampleRuns().front();
  // After the dialog the first line feed takes the report away and the second is the last key. It
  // counts as Enter, so the status is 13, a carriage return, and not 10.
  const ProgramRun run =
      runProgramWithInput(directory.path(), TitleKey + typical.dialogInput + ReportKey + "\n", {});
  EXPECT_EQ(run.exitStatus, 13);
  EXPECT_EQ(run.errors, "");
  // Comparing the whole output fixes the order of the four screens and shows that nothing is
  // printed between them.
  EXPECT_EQ(run.output, titleScreen() + wholeScreen(TypicalDialogScreen) +
                            wholeScreen(typical.reportScreen) + wholeScreen(ClosingScreen));
  EXPECT_EQ(readFileBytes(directory.path() / "pq35"), withCrLfLineEnds(typical.reportFile));
  EXPECT_EQ(readFileBytes(directory.path() / "pq-35.doc"), manualFile());
}

TEST(PipeRunTest, EachExampleShowsItsPlanAsAWholeScreenAndWritesItsReport) {
  for (const ExampleRun& example : exampleRuns()) {
    SCOPED_TRACE(example.name);
    TempDirectory directory;
    // An older report is in place, so the comparison below also shows that the new one replaces it
    // and is not added to it.
    writeFile(directory.path() / "pq35", "an earlier report\r\n");
    const ProgramRun run =
        runProgramWithInput(directory.path(), TitleKey + example.dialogInput + ReportKey + "a", {});
    EXPECT_EQ(run.exitStatus, 'a');
    // The report screen is printed whole, between the dialog and the closing screen.
    EXPECT_NE(run.output.find(wholeScreen(example.reportScreen) + wholeScreen(ClosingScreen)),
              std::string::npos)
        << run.output;
    EXPECT_EQ(readFileBytes(directory.path() / "pq35"), withCrLfLineEnds(example.reportFile));
  }
}

TEST(PipeRunTest, ReportThatCannotBeWrittenStillShowsThePlanAndTheClosingScreenSaysWhy) {
  TempDirectory directory;
  // A directory under the report's own name makes writing fail, whatever rights the user running
  // the test has.
  std::filesystem::create_directory(directory.path() / "pq35");
  const ExampleRun& typical = exampleRuns().front();
  const ProgramRun run =
      runProgramWithInput(directory.path(), TitleKey + typical.dialogInput + ReportKey + "a", {});
  EXPECT_EQ(run.exitStatus, 'a');
  EXPECT_NE(run.output.find(wholeScreen(typical.reportScreen)), std::string::npos) << run.output;
  EXPECT_NE(
      run.output.find("\u2502     pq35 was NOT written: a directory is in the way     \u2502\n"),
      std::string::npos)
      << run.output;
  EXPECT_TRUE(std::filesystem::is_directory(directory.path() / "pq35"));
  // The manual is written even though the report failed.
  EXPECT_EQ(readFileBytes(directory.path() / "pq-35.doc"), manualFile());
}

TEST(PipeRunTest, NumbersTypedAheadOnOneLineAreTakenByTheQuestionsInTurn) {
  TempDirectory directory;
  const ExampleRun& typical = exampleRuns().front();
  // The one line answers all the questions: 10 is the standard length, 3 4 and 2 5 are the piece
  // types and 0 0 ends them. Of the three line feeds the first ends that line, the second leaves
  // the report and the third is the last key.
  const ProgramRun run = runProgramWithInput(directory.path(), "x10 3 4  2 5 0 0\n\n\n", {});
  EXPECT_EQ(run.exitStatus, 13);
  EXPECT_NE(run.output.find(wholeScreen(typical.reportScreen)), std::string::npos) << run.output;
  EXPECT_EQ(readFileBytes(directory.path() / "pq35"), withCrLfLineEnds(typical.reportFile));
}

// A function or cursor key comes as byte 0 and a second byte. If a wait took only the first, the
// second would answer the next question or become the exit status.
TEST(PipeRunTest, FunctionAndCursorKeysAreTakenWholeByEachWait) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string input;
    int status;
  };
  // The s suffix keeps the zero bytes, at which a plain C string would end. "\0" stands apart from
  // "10" because "\010" would be read as one octal escape. Traced for the cursor up case: \0H
  // leaves the title, 10 and 0 0 fill the dialog, \0H leaves the report and k ends the run. A
  // function key as the last key gives its first byte, 0, as the status.
  const Case cases[] = {
      {"byte 0 alone at the title", "\0"s + "10\n0 0\nka", 'a'},
      {"F1 at the title", "\0;"s + "10\n0 0\nka", 'a'},
      {"F1 first on the closing screen", "x10\n0 0\n\0;a"s, 'a'},
      {"cursor up at the title and on the closing screen", "\0H10\n0 0\n\0Hk"s, 'k'},
      {"F1 as the last key", "x10\n0 0\nk\0;"s, 0},
      {"Down as the last key", "x10\n0 0\nk\0P"s, 0},
      // What a terminal gives as Alt-x is two keys in a pipe: Escape takes the report away.
      {"Escape then a letter", "x10\n0 0\n\x1bk"s, 'k'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory directory;
    const ProgramRun run = runProgramWithInput(directory.path(), c.input, {});
    EXPECT_EQ(run.exitStatus, c.status);
    // Every wait took a key of its own: the dialog took the standard length 10, and the
    // report was shown before the closing screen came.
    EXPECT_NE(run.output.find("\nStandard length =    10\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Thank you, for using this program."), std::string::npos);
  }
}

// A key that was silently dropped from a line would join the digits around it into another number.
// The line has to be refused instead.
TEST(PipeRunTest, AFunctionKeyInsideADialogLineStandsAsAQuestionMarkAndTheLineIsAskedAgain) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string line;  // a piece line that is refused, with its line end
  };
  // Without the key the first line would read 34 1 and the second 3 12, both of them valid piece
  // lines.
  const Case cases[] = {
      {"F1 between the digits of L", "3\0;4 1\n"s},
      {"cursor up between the digits of N", "3 1\0H2\n"s},
      {"F12 after N", "3 4\0\x86\n"s},
      {"Down before L", "\0P3 4\n"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory directory;
    // The standard length is 100 so that a piece of 34 would fit: it could not be refused for its
    // length, and only the key in the line can be the reason. After the good line and 0 0, k
    // leaves the report and a is the last key.
    const ProgramRun run =
        runProgramWithInput(directory.path(), TitleKey + "100\n" + c.line + "3 4\n0 0\nka", {});
    EXPECT_EQ(run.exitStatus, 'a');
    // The refused line was blanked and asked again; the one piece type is 3 x 4.
    EXPECT_NE(run.output.find("\n   Enter L1  and  N1 =  3 4\n   Enter L2  and  N2 =  0 0\n"),
              std::string::npos)
        << run.output;
    const std::string report = readFileBytes(directory.path() / "pq35");
    // Four pieces of length 3, as typed in the line that was asked again.
    EXPECT_NE(report.find("It is required to cut       4  No. of      3     Unit lengths,\r\n"),
              std::string::npos)
        << report;
    // The report would hold this if 3, F1 and 4 had been read as the length 34.
    EXPECT_EQ(report.find("No. of     34"), std::string::npos) << report;
  }
}

TEST(PipeRunTest, LastByteOfTheInputIsTheExitStatusAndNoneLeftGivesZero) {
  struct Case {
    const char* name;
    std::string lastKey;
    int status;
  };
  // A line feed is reported as 13, other keys as their own byte, and input that has run out as 0.
  // In the last case the bytes after a are left unread.
  const Case cases[] = {
      {"line feed as Enter", "\n", 13},
      {"Escape", "\x1b", 27},
      {"letter a", "a", 97},
      {"input used up", "", 0},
      {"only the first byte of more counts", "a\nmore", 97},
  };
  // Holds everything up to the closing screen, so a case's own bytes are all that is left for the
  // last wait.
  const std::string job = TitleKey + exampleRuns().front().dialogInput + ReportKey;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory directory;
    const ProgramRun run = runProgramWithInput(directory.path(), job + c.lastKey, {});
    EXPECT_EQ(run.exitStatus, c.status);
    // Nothing follows the closing screen, whichever key ends it.
    EXPECT_TRUE(run.output.ends_with(wholeScreen(ClosingScreen))) << run.output;
  }
}

// Without a standard length there is nothing to plan: the run ends with a message on standard
// error, before the report is touched and without the closing screen.
TEST(PipeRunTest, InputEndingBeforeAStandardLengthStopsWithStatusOneAndKeepsTheOldReport) {
  struct Case {
    const char* name;
    std::string input;
  };
  // In the last case 0, -3 and abc are refused in turn, and the input ends while the question is
  // still open.
  const Case cases[] = {
      {"nothing at all", ""},
      {"after the title key", TitleKey},
      {"after refused lengths", TitleKey + "0\n-3\nabc\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory directory;
    writeFile(directory.path() / "pq35", "an earlier report\r\n");
    const ProgramRun run = runProgramWithInput(directory.path(), c.input, {}, 10);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.errors.find("standard length"), std::string::npos) << run.errors;
    EXPECT_EQ(readFileBytes(directory.path() / "pq35"), "an earlier report\r\n");
    EXPECT_EQ(run.output.find("Thank you"), std::string::npos);
  }
}

// Once a standard length and a first piece line are in, the end of the input stands for the
// answers and keys that are lacking. The job is planned with the piece types complete by then, and
// the status is 0 because no last key came.
TEST(PipeRunTest, InputEndingAfterAStandardLengthCompletesTheRunWithStatusZero) {
  struct Case {
    const char* name;
    std::string input;
    std::string planRow;  // a row the report shows and writes; empty: no plan line
  };
  // A plan row gives the number of standard lengths, the pieces of each type cut from one, and the
  // waste. With 3 4 alone, three pieces of 3 use 9 of 10 and leave 1. With 2 5 as well, two of 3
  // and two of 2 use all 10, and this is cut twice. The unfinished 2 and the refused 11 2 add no
  // type, so their rows match the one for 3 4 alone.
  const Case cases[] = {
      // Input that ends before any piece type is no job (JobEntryTest); "0 0" is the empty one.
      {"right after 0 0 as the first piece line", TitleKey + "10\n0 0\n", ""},
      {"after one piece line", TitleKey + "10\n3 4\n", "    1  x    3      1"},
      {"inside a piece line", TitleKey + "10\n3 4\n2", "    1  x    3      1"},
      {"after a refused piece line", TitleKey + "10\n3 4\n11 2\n", "    1  x    3      1"},
      {"before the report key", TitleKey + "10\n3 4\n2 5\n0 0\n", "    2  x    2    2      0"},
      {"before the last key", TitleKey + "10\n3 4\n2 5\n0 0\n\n", "    2  x    2    2      0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory directory;
    const ProgramRun run = runProgramWithInput(directory.path(), c.input, {}, 10);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(run.output.ends_with(wholeScreen(ClosingScreen))) << run.output;
    const std::string report = readFileBytes(directory.path() / "pq35");
    EXPECT_NE(report.find(" Standard length =   10\r\n"), std::string::npos) << report;
    if (!c.planRow.empty()) {
      EXPECT_NE(run.output.find("\n" + c.planRow + "\n"), std::string::npos) << run.output;
      // The row is the same on the screen and in the file; only the line end differs. The line
      // feed in front ties the match to the start of a line.
      EXPECT_NE(report.find("\n" + c.planRow + "\r\n"), std::string::npos) << report;
    }
    EXPECT_EQ(readFileBytes(directory.path() / "pq-35.doc"), manualFile());
  }
}

}  // namespace
}  // namespace pq35::testing

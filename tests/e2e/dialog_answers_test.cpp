// Whole piped runs whose dialog refuses answers: the screen keeps no trace of a refused
// standard length where it is asked again, and a number glued to text it cannot stand beside
// is unreadable rather than taken in part.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "e2e/example_runs.h"
#include "support/program_runner.h"
#include "support/temp_directory.h"
#include "support/terminal_run.h"
#include "support/tmux_session.h"

namespace pq35::testing {
namespace {

// Rows 1 to 6 of the dialog; the rest of the screen is empty.
const char* const ShorterAnswerDialogScreen = R"(
   Standard length ? =  -5               L? and N? should be positive
                                         Enter "0 0" to finish

   Enter L1  and  N1 =  0 0
   Standard length ? =  7
)";

const char* const ShorterAnswerReportScreen = R"(Standard length =     7
 No.
 Len.     Waste
 --------------
 --------------
    0         0

 Total bars  =       0   (            0 Units )
 Total waste =       0 Units (  0.000 Percent )
)";

// The standard length 7 follows two refused ones, the second longer than the third: the row on
// which the question is asked again shows 7 alone, and 7 is the length used.
TEST(DialogAnswersTest, StandardLengthAskedAgainShowsOnlyTheAnswerTaken) {
  TempDirectory directory;
  const ProgramRun run = runProgramWithInput(directory.path(), "x-5\n-55\n7\n0 0\n\n\n", {});
  EXPECT_EQ(run.exitStatus, 13);
  EXPECT_TRUE(run.output.starts_with(titleScreen() + wholeScreen(ShorterAnswerDialogScreen) +
                                     wholeScreen(ShorterAnswerReportScreen)))
      << run.output;
  EXPECT_NE(readFileBytes(directory.path() / "pq35").find(" Standard length =    7\r\n"),
            std::string::npos);
}

const char* const CommaDialogScreen = R"(
   Standard length ? =  12,5             L? and N? should be positive
                                         Enter "0 0" to finish

   Enter L1  and  N1 =  2.5 5
   Enter L2  and  N2 =  0 0
)";

const char* const CommaReportScreen = R"(Standard length =   12.50
 No.          5
 Len.      2.50    Waste
 -----------------------
    1  x      5        0
 -----------------------
    1               0.00

 Total bars  =      1    (          12.50 Units )
 Total waste =      0.00 Units (  0.000 Percent )
)";

// "12,5" is neither 12 nor 12.5: the question is asked again, as is the piece line "2,5 5",
// and the job is planned with the lengths typed with a point.
TEST(DialogAnswersTest, ACommaInANumberMakesTheQuestionAskAgain) {
  TempDirectory directory;
  const ProgramRun run =
      runProgramWithInput(directory.path(), "x12,5\n12.5\n2,5 5\n2.5 5\n0 0\n\n\n", {});
  EXPECT_EQ(run.exitStatus, 13);
  EXPECT_TRUE(run.output.starts_with(titleScreen() + wholeScreen(CommaDialogScreen) +
                                     wholeScreen(CommaReportScreen)))
      << run.output;
  const std::string report = readFileBytes(directory.path() / "pq35");
  EXPECT_NE(report.find("  Length of the standard bars available  =   12.50  Units.\r\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("   It is required to cut       5  No. of      2.50  Unit lengths,\r\n"),
            std::string::npos)
      << report;
}

// A control byte, or a byte that is no digit, between digits in a piped line is text: the
// number is not made of the digits on both sides of it, and the answer is asked again.
TEST(DialogAnswersTest, AControlByteBetweenDigitsIsTextAndTheAnswerIsAskedAgain) {
  struct Case {
    const char* name;
    std::string input;        // after the title key
    std::string firstAnswer;  // the standard length's first answer as the screen shows it
  };
  const Case cases[] = {
      {"vertical tab in a piece line",
       "2000\n1250\x0b"
       "12\n1250 2\n0 0\n",
       "2000"},
      {"Ctrl-A in a piece line",
       "2000\n1250\x01"
       "12\n1250 2\n0 0\n",
       "2000"},
      {"form feed in the standard length",
       "20\x0c"
       "00\n2000\n1250 2\n0 0\n",
       "20?00"},
      {"Escape in the standard length",
       "20\x1b"
       "00\n2000\n1250 2\n0 0\n",
       "20?00"},
      {"Ctrl-D on an empty line is a control byte too: the input goes on",
       "\x04\n2000\n1250 2\n0 0\n", "?"},
      {"byte 255 stays the character it is",
       "20\xff"
       "00\n2000\n1250 2\n0 0\n",
       "20\u00a000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory directory;
    const ProgramRun run = runProgramWithInput(directory.path(), "x" + c.input + "\n\n", {});
    EXPECT_EQ(run.exitStatus, 13);
    // The hint stands in column 42, whatever number of UTF-8 bytes the answer takes.
    std::string answer = "   Standard length ? =  " + c.firstAnswer;
    std::size_t columns =
        std::count_if(answer.begin(), answer.end(), [](char b) { return (b & 0xC0) != 0x80; });
    answer.append(41 - columns, ' ');
    const std::string dialog = "\n" + answer + "L? and N? should be positive\n" +
                               std::string(41, ' ') + "Enter \"0 0\" to finish\n\n" +
                               "   Enter L1  and  N1 =  1250 2\n   Enter L2  and  N2 =  0 0\n";
    EXPECT_TRUE(run.output.starts_with(titleScreen() + wholeScreen(dialog) +
                                       "Standard length =  2000\n No.        2\n"))
        << run.output;
  }
}

// A piece line answered across rows (Enter between L and N, empty lines, a line longer than its
// row) is shown on its question's row alone, as the values taken, and the next question's row
// holds only that question.
TEST(DialogAnswersTest, AnAnswerAcrossRowsIsShownOnItsQuestionsRow) {
  struct Case {
    const char* name;
    std::string answer;  // the first piece line's keys
  };
  const Case cases[] = {
      {"Enter between L and N", "1250\n2\n"},
      {"empty lines before and between", "\n\n1250\n\n2\n"},
      {"a line longer than its row", std::string(60, '0') + "1250 2\n"},
  };
  const std::string dialog = std::string("\n   Standard length ? =  2000") + std::string(13, ' ') +
                             "L? and N? should be positive\n" + std::string(41, ' ') +
                             "Enter \"0 0\" to finish\n\n" +
                             "   Enter L1  and  N1 =  1250 2\n   Enter L2  and  N2 =  0 0\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory directory;
    const ProgramRun run =
        runProgramWithInput(directory.path(), "x2000\n" + c.answer + "0 0\n\n\n", {});
    EXPECT_EQ(run.exitStatus, 13);
    EXPECT_TRUE(run.output.starts_with(titleScreen() + wholeScreen(dialog) +
                                       "Standard length =  2000\n No.        2\n"))
        << run.output;
  }
}

// The same answers typed key by key on a real terminal, where the line input echoes them: the
// rows show only what was taken, and the run ends as usual.
TEST(DialogAnswersTest, OnATerminalTheRefusedAnswersLeaveNoTrace) {
  if (!TmuxSession::available()) {
    GTEST_SKIP() << "tmux is not installed";
  }
  TempDirectory directory;
  std::unique_ptr<TmuxSession> session = startProgramAtDialog(directory.path());
  session->typeText("-5\r-55\r7\r");
  ASSERT_TRUE(session->waitForText("Enter L1  and  N1 =")) << session->capturePane();
  session->typeText("2,5 5\r");
  ASSERT_TRUE(waitUntil([&] { return session->row(4) == "   Enter L1  and  N1 ="; }))
      << session->capturePane();
  EXPECT_TRUE(session->row(1).starts_with("   Standard length ? =  -5 ")) << session->row(1);
  EXPECT_EQ(session->row(5), "   Standard length ? =  7");
  session->typeText("2.5 3\r0 0\r");
  ASSERT_TRUE(session->waitForText("Total waste")) << session->capturePane();
  EXPECT_NE(session->capturePane().find("Standard length =     7\n"), std::string::npos)
      << session->capturePane();
  EXPECT_NE(session->capturePane().find(" Len.      2.50    Waste\n"), std::string::npos)
      << session->capturePane();
  session->typeText("\r");
  ASSERT_TRUE(session->waitForText("Thank you")) << session->capturePane();
  session->typeText("a");
  expectEndedAndRestored(*session, 'a');
}

}  // namespace
}  // namespace pq35::testing

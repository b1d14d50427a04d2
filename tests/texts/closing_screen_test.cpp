// The closing screen: its frame and messages, the report file's fate, and the exit status.
#include "texts/closing_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_console.h"
#include "texts/closing_words.h"

namespace pq35::testing {
namespace {

// One full row of 80 columns: 11 blanks, the left edge in column 12, 57 fill characters, the right
// edge in column 70 and 10 blanks.
std::string frameRow(std::uint8_t left, char fill, std::uint8_t right) {
  return std::string(11, ' ') + static_cast<char>(left) + std::string(57, fill) +
         static_cast<char>(right) + std::string(10, ' ');
}

// Plays the closing screen from start to end in its constructor, so a test only looks at the
// console and status left behind.
struct ClosingRun {
  TestConsole console;
  ReportFileStatus reportFile;
  int status = -1;

  explicit ClosingRun(ReportFileStatus report, KeyPress last = {KeyEnter, 0}) {
    reportFile = std::move(report);
    // Stands in for the end of a report, in another colour and place than the closing screen uses,
    // so that what was cleared can be told from what was drawn.
    console.setTextAttribute(White);
    console.consolePrint(" Total waste =       8 Units ( 26.667 Percent )");
    // Both keys are queued before the call, as the test console never waits: the first clears the
    // report, the second ends the screen and supplies the status.
    console.pressKey('x');
    console.pressKey(last);
    status = showClosingScreen(console, reportFile);
  }
};

// Checks a message row between the frame's edges: blanks in columns 13 to 17, the text from column
// 18, blanks up to 69. A text of 34 characters ends in column 51 and leaves 18 blanks; one of 52
// ends in column 69 and leaves none.
void expectMessage(const TestConsole& console, int row, std::uint8_t colour,
                   const std::string& text) {
  SCOPED_TRACE(text);
  const int last = 17 + static_cast<int>(text.size());
  EXPECT_EQ(console.text(row, 13, 17), "     ");
  EXPECT_EQ(console.text(row, 18, last), text);
  EXPECT_EQ(console.text(row, last + 1, 69), std::string(static_cast<std::size_t>(69 - last), ' '));
  for (int column = 18; column <= last; ++column) {
    // ASSERT stops at the first wrong cell, so a wrong colour is reported once and not for every
    // column.
    ASSERT_EQ(console.attributeAt(column, row), colour) << "column " << column;
  }
}

// The report file's name as the closing screen gives it on this system.
std::string reportName() { return ExpectedClosingWords.reportFileName; }

TEST(ClosingScreenTest, FirstKeyClearsTheReportThenTheFrameAndMessagesAppear) {
  ClosingRun run({true, {}});
  const TestConsole& console = run.console;
  // Exactly one clear: the saved screen must be the report, not a half-drawn frame.
  ASSERT_EQ(console.clearedScreens().size(), 1u);
  EXPECT_EQ(rowText(console.clearedScreens()[0], 1, 1, 14), " Total waste =");
  // The rows next to the frame, which fills rows 4 to 13, and the outermost ones must stay blank.
  for (int row : {1, 2, 3, 14, 15, 16, 25}) {
    EXPECT_EQ(console.text(row), std::string(80, ' '));
  }
  EXPECT_EQ(console.text(4), frameRow(BoxTopLeft, static_cast<char>(BoxHorizontal), BoxTopRight));
  EXPECT_EQ(console.text(13),
            frameRow(BoxBottomLeft, static_cast<char>(BoxHorizontal), BoxBottomRight));
  // The edges are checked apart from the inside, since rows 7, 9 and 11 hold messages there.
  for (int row = 5; row <= 12; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(console.text(row, 1, 12), std::string(11, ' ') + static_cast<char>(BoxVertical));
    EXPECT_EQ(console.text(row, 70, 80), static_cast<char>(BoxVertical) + std::string(10, ' '));
    EXPECT_EQ(console.attributeAt(12, row), Cyan);
    EXPECT_EQ(console.attributeAt(70, row), Cyan);
  }
  for (int row : {5, 6, 8, 10, 12}) {
    EXPECT_EQ(console.text(row), frameRow(BoxVertical, ' ', BoxVertical));
  }
  expectMessage(console, 7, Yellow, "Thank you, for using this program.");
  expectMessage(console, 9, LightCyan,
                "The solution was written to the file " + reportName() + ".");
  expectMessage(console, 11, LightGreen, ExpectedClosingWords.printAdvice);
}

TEST(ClosingScreenTest, LeavesLightGreenAndTheCursorAtColumn1Row16) {
  ClosingRun run({true, {}});
  EXPECT_EQ(run.console.textAttribute(), LightGreen);
  EXPECT_EQ(run.console.screen().cursorColumn(), 1);
  EXPECT_EQ(run.console.screen().cursorRow(), 16);
  // Together with the two queued keys this shows that the screen reads both.
  EXPECT_TRUE(run.console.scriptUsedUp());
}

// Each case goes through reportFileMessage and through the drawn screen, so wording and placing
// are both checked. An empty reason selects another sentence, and the third field, true, marks a
// report that was replaced after it was written.
TEST(ClosingScreenTest, ReportThatIsNotInPlaceIsSaidInTheSamePlaceAndWhy) {
  struct Case {
    const char* name;
    ReportFileStatus status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"permission",
       {false, "permission denied"},
       reportName() + " was NOT written: permission denied"},
      {"disk full",
       {false, "the disk is full"},
       reportName() + " was NOT written: the disk is full"},
      {"no reason given", {false, ""}, "The file " + reportName() + " could NOT be written."},
      {"reason too long for the frame",
       {false, "a reason far too long to fit inside the frame"},
       reportName() + " was NOT written: a reason far too long to fit i"},
      {"replaced by another run's report once in place",
       {true, "", true},
       reportName() + " was written, then replaced by another file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Guards the table itself: a longer expected text would run over the frame. In the case that
    // is cut, a report name of 4 characters, 18 of fixed words and 30 of the reason make exactly
    // 52.
    ASSERT_LE(c.message.size(), 52u);  // column 18 to column 69
    ClosingRun run(c.status);
    EXPECT_EQ(reportFileMessage(run.reportFile), c.message);
    expectMessage(run.console, 9, LightCyan, c.message);
    // The right edge must survive even a message that fills the row up to column 69.
    EXPECT_EQ(run.console.text(9, 70, 70), std::string(1, static_cast<char>(BoxVertical)));
    expectMessage(run.console, 7, Yellow, "Thank you, for using this program.");
    expectMessage(run.console, 11, LightGreen, ExpectedClosingWords.printAdvice);
  }
}

// The status is the key's character code alone: cursor up has code 0 and scan code 72 and gives 0.
// Code 255 must come back as 255, not as a negative number.
TEST(ClosingScreenTest, ReturnsTheCodeOfTheLastKey) {
  struct Case {
    const char* name;
    KeyPress key;
    int status;
  };
  const std::vector<Case> cases = {
      {"Enter", {KeyEnter, 0}, 13}, {"Escape", {KeyEscape, 0}, 27}, {"letter a", {'a', 0}, 97},
      {"cursor up", {0, 72}, 0},    {"code 255", {255, 0}, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClosingRun run({true, {}}, c.key);
    EXPECT_EQ(run.status, c.status);
  }
}

// A front end with a print control of its own (the page's) names it in place of the command.
class ConsoleWithPrintControl : public TestConsole {
 public:
  std::optional<std::string> reportPrintAdvice() const override {
    return "Use \"Print the report\" below to print the file.";
  }
};

TEST(ClosingScreenTest, AFrontEndsOwnPrintAdviceTakesTheCommandsPlace) {
  // Queues its keys by hand because ClosingRun holds a plain TestConsole, which lacks the
  // override.
  ConsoleWithPrintControl console;
  console.pressKey('x');
  console.pressKey(KeyEnter);
  EXPECT_EQ(showClosingScreen(console, {true, {}}), 13);
  expectMessage(console, 11, LightGreen, "Use \"Print the report\" below to print the file.");
  // Only the advice in row 11 changes; the message about the file stays as it is.
  expectMessage(console, 9, LightCyan, reportFileMessage({true, {}}));
}

}  // namespace
}  // namespace pq35::testing

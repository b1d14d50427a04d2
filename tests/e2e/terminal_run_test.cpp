// Whole runs of the built program on a real 80 x 25 terminal (a detached tmux window), typed as a
// person types them: every screen's text and colours, the files, and the exit status.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include "e2e/example_runs.h"
#include "e2e/pane_cells.h"
#include "reliability/signal_cases.h"
#include "support/plan_hold.h"
#include "support/temp_directory.h"
#include "support/tmux_session.h"
#include "texts/plain_texts.h"

namespace pq35::testing {
namespace {

using std::chrono::milliseconds;

// The report is put in place as a whole just after the totals are shown, before the run waits
// for its key: it may not be there yet the moment they appear.
void expectReportFile(const std::filesystem::path& directory, const std::string& expected) {
  waitUntil([&] { return readFileBytes(directory / "pq35") == expected; });
  EXPECT_EQ(readFileBytes(directory / "pq35"), expected);
}

// Runs the program, then shows how it ended; the window stays open to be read.
const std::string RunThenStatus =
    std::string("'") + PQ35_BINARY + "'; echo \"status=$?\"; sleep 60";

class TerminalRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::available()) {
      GTEST_SKIP() << "tmux is not installed";
    }
  }

  // Starts the program and waits for the whole title screen.
  std::unique_ptr<TmuxSession> startAtTitle() {
    auto session = std::make_unique<TmuxSession>(RunThenStatus, directory_.path(), 80, 25);
    const std::string lastTitleLine = plainTextLines("title.txt").back();
    EXPECT_TRUE(session->waitForText(lastTitleLine)) << session->capturePane();
    return session;
  }

  // The window's rows, text and colours, once `text` stands in it.
  std::vector<PaneRow> screenWith(TmuxSession& session, const std::string& text) {
    EXPECT_TRUE(session.waitForText(text)) << session.capturePane();
    return parsePane(session.capturePane(true));
  }

  void expectScreen(const std::vector<PaneRow>& rows, const std::string& text,
                    const std::string& colours) {
    EXPECT_EQ(rows.size(), static_cast<std::size_t>(ScreenRows));
    EXPECT_EQ(rowsText(rows, 0, ScreenRows - 1), wholeScreen(text));
    EXPECT_EQ(rowsColours(rows, 0, ScreenRows - 1), wholeScreen(colours));
  }

  TempDirectory directory_;
};

TEST_F(TerminalRunTest, TypicalRunShowsEveryScreenWritesBothFilesAndEndsWithTheLastKey) {
  struct Case {
    const char* name;
    const char* key;  // tmux key name
    int status;
  };
  const Case cases[] = {
      {"Enter", "Enter", 13},
      {"Escape", "Escape", 27},
      {"letter a", "a", 97},
      {"cursor key", "Up", 0},
  };
  const ExampleRun& typical = exampleRuns().front();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(directory_.path() / "pq35");
    std::filesystem::remove(directory_.path() / "pq-35.doc");
    std::unique_ptr<TmuxSession> session = startAtTitle();
    // The frame fills all 25 rows without scrolling: row 1 is its top, row 25 its bottom.
    expectScreen(parsePane(session->capturePane(true)), titleScreen(), titleColours());
    // The manual is written before the title screen appears.
    EXPECT_EQ(readFileBytes(directory_.path() / "pq-35.doc"),
              withCrLf(plainTextLines("manual.txt")));

    typeDialogButLastEnter(*session, typical.dialogInput);
    if (HasFatalFailure()) {
      return;
    }
    expectScreen(parsePane(session->capturePane(true)), TypicalDialogScreen, TypicalDialogColours);

    session->sendKeys({"Enter"});
    expectScreen(screenWith(*session, "Total waste"), typical.reportScreen, typical.reportColours);
    expectReportFile(directory_.path(), withCrLfLineEnds(typical.reportFile));

    session->sendKeys({"Enter"});
    expectScreen(screenWith(*session, "Thank you"), ClosingScreen, ClosingColours);
    EXPECT_EQ(session->paneValue("#{cursor_x},#{cursor_y}"), "0,15");

    session->sendKeys({c.key});
    EXPECT_TRUE(session->waitForText("status=" + std::to_string(c.status) + "\n"))
        << session->capturePane();
  }
}

// Waits until the report with its totals stands in the window, then checks that it stays there
// while the run waits for a key, and ends the run with two keys typed now.
void expectReportSeenThenEnd(TmuxSession& session) {
  ASSERT_TRUE(session.waitForText("Total waste", std::chrono::seconds(120)))
      << session.capturePane();
  std::this_thread::sleep_for(milliseconds(500));
  EXPECT_NE(session.capturePane().find("Total waste"), std::string::npos)
      << "the report stays until a key typed after it is seen";
  EXPECT_EQ(session.capturePane().find("status="), std::string::npos);
  session.typeText("y");
  ASSERT_TRUE(session.waitForText("Thank you, for using this program.")) << session.capturePane();
  session.typeText("a");
  EXPECT_TRUE(session.waitForText("status=97\n")) << session.capturePane();
}

TEST_F(TerminalRunTest, KeysTypedAheadOfTheReportAreDropped) {
  std::unique_ptr<TmuxSession> session = startAtTitle();
  session->typeText("x10\r3 4\r0 0\rz q\r");  // all at once: the plan comes after the last keys
  expectReportSeenThenEnd(*session);
}

// Where the last line of the plan ends in a whole report: at the rule under the table.
std::size_t endOfPlanLines(const std::string& report) {
  const std::size_t heading = report.find("\r\n Len. ");
  const std::size_t ruleUnderHeading = report.find("\r\n -", heading + 1);
  const std::size_t ruleUnderPlan = report.find("\r\n -", ruleUnderHeading + 1);
  return ruleUnderPlan == std::string::npos ? std::string::npos : ruleUnderPlan + 2;
}

TEST_F(TerminalRunTest, KeysTypedWhileThePlanIsWorkedOutAreDroppedSoTheReportIsSeen) {
  std::unique_ptr<TmuxSession> session = startAtTitle();
  const pid_t program = session->paneProgram();
  ASSERT_GT(program, 0);
  // The run is held the moment its plan begins, and the keys are typed while it stands still:
  // they wait in the terminal and surely come while the plan is worked out, however quick it is.
  PlanHold hold(directory_.path());
  session->typeText(longPlan("\r"));
  ASSERT_TRUE(hold.stopAtPlanStart(program)) << session->capturePane();
  const std::string typed = "z q\r";
  session->typeText(typed);
  const bool waiting =
      waitUntil([&] { return session->pendingInput() >= static_cast<int>(typed.size()); });
  hold.resume();
  ASSERT_TRUE(waiting) << "the keys did not reach the terminal: " << session->pendingInput();
  expectReportSeenThenEnd(*session);
  const std::string report = readFileBytes(directory_.path() / "pq35");
  EXPECT_EQ(report.substr(0, hold.heldText().size()), hold.heldText());
  EXPECT_LT(hold.heldText().size(), endOfPlanLines(report))
      << "the keys came once the plan was complete:\n"
      << hold.heldText();
}

TEST_F(TerminalRunTest, EachExampleShowsItsPlanInColourAndWritesItsReport) {
  for (const ExampleRun& example : exampleRuns()) {
    SCOPED_TRACE(example.name);
    std::unique_ptr<TmuxSession> session = startAtTitle();
    typeDialogButLastEnter(*session, example.dialogInput);
    if (HasFatalFailure()) {
      return;
    }
    session->sendKeys({"Enter"});
    expectScreen(screenWith(*session, "Total waste"), example.reportScreen, example.reportColours);
    expectReportFile(directory_.path(), withCrLfLineEnds(example.reportFile));
  }
}

TEST_F(TerminalRunTest, ReportComesBackWholeWhenTheWindowIsEnlargedAgain) {
  const ExampleRun& typical = exampleRuns().front();
  std::unique_ptr<TmuxSession> session = startAtTitle();
  typeDialogButLastEnter(*session, typical.dialogInput);
  if (HasFatalFailure()) {
    return;
  }
  session->sendKeys({"Enter"});
  ASSERT_TRUE(session->waitForText("Total waste")) << session->capturePane();
  session->resize(80, 24);
  ASSERT_TRUE(session->waitForText("this one is 80 x 24")) << session->capturePane();
  session->resize(80, 25);
  expectScreen(screenWith(*session, "Total waste"), typical.reportScreen, typical.reportColours);
}

TEST_F(TerminalRunTest, RefusedStandardLengthIsAskedAgainOnRow6InYellow) {
  std::unique_ptr<TmuxSession> session = startAtTitle();
  session->typeText("x");
  ASSERT_TRUE(session->waitForText("Standard length ? =")) << session->capturePane();
  session->typeText("0");
  session->sendKeys({"Enter"});
  ASSERT_TRUE(waitUntil([&] { return session->row(5) == "   Standard length ? ="; }))
      << session->capturePane();
  // The question stands on row 6 in yellow; the refused 0 keeps its white echo.
  std::vector<PaneRow> rows = parsePane(session->capturePane(true));
  EXPECT_EQ(rowsText(rows, 0, 5), R"(
   Standard length ? =  0                L? and N? should be positive
                                         Enter "0 0" to finish


   Standard length ? =
)");
  EXPECT_EQ(rowsColours(rows, 0, 5), R"(
   gggggggg gggggg g g  w                gg ggg gg gggggg gg gggggggg
                                         yyyyy yy yy yy yyyyyy


   yyyyyyyy yyyyyy y y
)");
  // Once the second length is read, both hints are printed again, now yellow; the echo is
  // white like the first, in the cells that the dialog's clear left.
  session->typeText("10");
  session->sendKeys({"Enter"});
  ASSERT_TRUE(session->waitForText("Enter L1")) << session->capturePane();
  rows = parsePane(session->capturePane(true));
  EXPECT_EQ(rowsText(rows, 1, 5),
            R"(   Standard length ? =  0                L? and N? should be positive
                                         Enter "0 0" to finish

   Enter L1  and  N1 =
   Standard length ? =  10
)");
  EXPECT_EQ(rowsColours(rows, 1, 5),
            R"(   gggggggg gggggg g g  w                yy yyy yy yyyyyy yy yyyyyyyy
                                         yyyyy yy yy yy yyyyyy

   yyyyy yy  yyy  yy y
   yyyyyyyy yyyyyy y y  ww
)");
  session->typeText("0 0");
  session->sendKeys({"Enter"});
  ASSERT_TRUE(session->waitForText("Total waste")) << session->capturePane();
  EXPECT_EQ(session->row(0), "Standard length =    10");
}

TEST_F(TerminalRunTest, RefusedPieceLineIsAskedAgainInItsPlace) {
  struct Case {
    const char* name;
    const char* refused;
  };
  const Case cases[] = {
      {"L longer than the standard length", "11 4"},
      {"N of 100000", "3 100000"},
      {"N of 0", "3 0"},
      {"not a number", "three 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TmuxSession> session = startAtTitle();
    session->typeText("x");
    ASSERT_TRUE(session->waitForText("Standard length ? =")) << session->capturePane();
    session->typeText("10");
    session->sendKeys({"Enter"});
    ASSERT_TRUE(session->waitForText("Enter L1")) << session->capturePane();
    session->typeText(c.refused);
    session->sendKeys({"Enter"});
    session->typeText("3 4");
    session->sendKeys({"Enter"});
    ASSERT_TRUE(session->waitForText("Enter L2")) << session->capturePane();
    const std::vector<PaneRow> rows = parsePane(session->capturePane(true));
    EXPECT_EQ(rowsText(rows, 4, 6), "   Enter L1  and  N1 =  3 4\n   Enter L2  and  N2 =\n\n");
    EXPECT_EQ(rowsColours(rows, 4, 5), "   yyyyy yy  yyy  yy y  y y\n   yyyyy yy  yyy  yy y\n");
  }
}

}  // namespace
}  // namespace pq35::testing

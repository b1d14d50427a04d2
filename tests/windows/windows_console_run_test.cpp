// The Windows build as a console program under Wine, whose console Wine draws on the terminal it
// runs in (a detached 80 x 25 tmux window): the screens of a typical run with their colours, as
// the Linux build shows them, the files, and the exit status of the last key.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "e2e/example_runs.h"
#include "e2e/pane_cells.h"
#include "support/plan_hold.h"
#include "support/temp_directory.h"
#include "support/tmux_session.h"
#include "texts/plain_texts.h"
#include "windows/windows_program.h"

namespace pq35::testing {
namespace {

using std::chrono::seconds;

// Wine sets up its console (and, the first time in a prefix, the prefix itself) before the
// program starts, so the title may take a while.
constexpr seconds StartSeconds{90};
// Wine's console draws each change a little later than a terminal program would; on a loaded
// machine that can take seconds.
constexpr seconds StepSeconds{30};

class WindowsConsoleRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::available()) {
      GTEST_SKIP() << "tmux is not installed";
    }
    std::optional<std::filesystem::path> found = windowsProgram();
    if (!found) {
      GTEST_SKIP() << WindowsProgramMissing;
    }
    program_ = *found;
    ASSERT_TRUE(startWine()) << "wineboot failed";
  }

  std::unique_ptr<TmuxSession> startAtTitle() {
    auto session = std::make_unique<TmuxSession>(
        wineCommand(program_) + "; echo \"status=$?\"; sleep 60", directory_.path(), 80, 25);
    EXPECT_TRUE(session->waitForText(plainTextLines("title.txt").back(), StartSeconds))
        << session->capturePane();
    return session;
  }

  // Wine draws a screen on the terminal in several writes, so the window is read until it
  // shows the whole screen (or the time is up), and then compared.
  void expectScreen(TmuxSession& session, const std::string& text, const std::string& colours) {
    std::vector<PaneRow> rows;
    waitUntil(
        [&] {
          rows = parsePane(session.capturePane(true));
          return rowsText(rows, 0, ScreenRows - 1) == wholeScreen(text) &&
                 rowsColours(rows, 0, ScreenRows - 1) == wholeScreen(colours);
        },
        StepSeconds);
    EXPECT_EQ(rows.size(), static_cast<std::size_t>(ScreenRows));
    EXPECT_EQ(rowsText(rows, 0, ScreenRows - 1), wholeScreen(text));
    EXPECT_EQ(rowsColours(rows, 0, ScreenRows - 1), wholeScreen(colours));
  }

  std::filesystem::path program_;
  TempDirectory directory_;
};

TEST_F(WindowsConsoleRunTest, TypicalRunShowsEveryScreenInColourWritesBothFilesAndEndsWithTheKey) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;  // tmux key names
    int status;
  };
  // Wine's console, drawn on a terminal, holds a lone Escape byte back as the start of an escape
  // sequence until another byte comes; a second Escape makes it Alt+Escape, which is the Escape
  // key (27) to the program. A Windows console gives the Escape key at once.
  const Case cases[] = {
      {"Enter", {"Enter"}, 13},
      {"Escape", {"Escape", "Escape"}, 27},
  };
  const ExampleRun& typical = exampleRuns().front();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(directory_.path() / "pq35");
    std::filesystem::remove(directory_.path() / "pq-35.doc");
    std::unique_ptr<TmuxSession> session = startAtTitle();
    expectScreen(*session, titleScreen(), titleColours());
    EXPECT_EQ(readFileBytes(directory_.path() / "pq-35.doc"),
              withCrLf(plainTextLines("manual.txt")));

    typeDialogButLastEnter(*session, typical.dialogInput, StepSeconds);
    if (HasFatalFailure()) {
      return;
    }
    expectScreen(*session, TypicalDialogScreen, TypicalDialogColours);

    session->sendKeys({"Enter"});
    expectScreen(*session, typical.reportScreen, typical.reportColours);
    // The report is put in place whole just after the totals are shown.
    const std::string report = withCrLfLineEnds(typical.reportFile);
    waitUntil([&] { return readFileBytes(directory_.path() / "pq35") == report; }, StepSeconds);
    EXPECT_EQ(readFileBytes(directory_.path() / "pq35"), report);

    session->sendKeys({"Enter"});
    expectScreen(*session, windowsClosingScreen(), windowsClosingColours());

    session->sendKeys(c.keys);
    EXPECT_TRUE(session->waitForText("status=" + std::to_string(c.status) + "\n", StepSeconds))
        << session->capturePane();
  }
}

// The modifiers held with a key make it the PC key that a terminal gives for it: Alt with a
// letter and Shift-Tab are function keys, which type nothing in a line and end the run with 0.
// Were the modifiers not read, Alt-x would type an x ("1x00" is no number, so the question would
// be asked again), Shift-Tab would part 3 and 4 as Tab does, and would end the run with 9.
TEST_F(WindowsConsoleRunTest, AltWithALetterAndShiftTabAreTheKeysOfATerminal) {
  std::unique_ptr<TmuxSession> session = startAtTitle();
  session->typeText("x");
  ASSERT_TRUE(session->waitForText("Standard length ? =", StepSeconds)) << session->capturePane();
  // Wine's console takes Escape and the letter that follows it as Alt with the letter.
  session->sendKeys({"1", "M-x", "0", "0", "Enter"});
  ASSERT_TRUE(session->waitForText("Enter L1  and  N1 =", StepSeconds)) << session->capturePane();
  session->sendKeys({"3", "BTab", "4", "Space", "1", "Enter"});
  ASSERT_TRUE(session->waitForText("Enter L2  and  N2 =", StepSeconds)) << session->capturePane();
  EXPECT_EQ(session->row(1),
            "   Standard length ? =  100              L? and N? should be positive");
  EXPECT_EQ(session->row(4), "   Enter L1  and  N1 =  34 1");
  session->typeText("0 0");
  session->sendKeys({"Enter"});
  ASSERT_TRUE(session->waitForText("Total bars", StepSeconds)) << session->capturePane();
  // The report is put in place whole just after the totals are shown.
  const std::string pieces = "It is required to cut       1  No. of     34     Unit lengths,\r\n";
  auto report = [&] { return readFileBytes(directory_.path() / "pq35"); };
  waitUntil([&] { return report().find(pieces) != std::string::npos; }, StepSeconds);
  EXPECT_NE(report().find(pieces), std::string::npos) << report();
  session->sendKeys({"Enter"});
  ASSERT_TRUE(session->waitForText("Thank you", StepSeconds)) << session->capturePane();
  session->sendKeys({"BTab"});
  EXPECT_TRUE(session->waitForText("status=0", StepSeconds)) << session->capturePane();
}

// Wine leaves the program's last screen on the terminal when the run ends, so the shell's line
// may stand in the middle of it: the status is looked for as text, not as a line of its own.
TEST_F(WindowsConsoleRunTest, CtrlCEndsTheRunWithStatus130AndLeavesTheEarlierReport) {
  const std::string earlier = "the report of an earlier run\r\n";
  std::ofstream(directory_.path() / "pq35", std::ios::binary) << earlier;
  std::unique_ptr<TmuxSession> session = startAtTitle();
  session->typeText("x");
  ASSERT_TRUE(session->waitForText("Standard length ? =", StepSeconds)) << session->capturePane();
  session->typeText("10");
  session->sendKeys({"C-c"});
  EXPECT_TRUE(session->waitForText("status=130", StepSeconds)) << session->capturePane();
  EXPECT_EQ(readFileBytes(directory_.path() / "pq35"), earlier);
  // Only the two files are there: nothing temporary is left behind.
  EXPECT_EQ(namesIn(directory_.path()), (std::vector<std::string>{"pq-35.doc", "pq35"}));
}

TEST_F(WindowsConsoleRunTest, CtrlCDuringThePlanRemovesTheReportsTemporaryFile) {
  const std::string earlier = "the report of an earlier run\r\n";
  std::ofstream(directory_.path() / "pq35", std::ios::binary) << earlier;
  std::unique_ptr<TmuxSession> session = startAtTitle();
  // Under Wine the Windows program is a Linux process as well, the one the pane's shell started:
  // it is held the moment its plan begins, and Ctrl-C is typed while it stands still.
  const pid_t program = session->paneProgram();
  ASSERT_GT(program, 0);
  PlanHold hold(directory_.path());
  session->typeText("x");
  ASSERT_TRUE(session->waitForText("Standard length ? =", StepSeconds)) << session->capturePane();
  session->typeText("2147483.5");
  session->sendKeys({"Enter"});
  for (const char* piece : {"7423.26 99999", "7419.36 99999", "7391.68 10", "7434.96 976",
                            "7440.81 18", "7444.71 765"}) {
    session->typeText(piece);
    session->sendKeys({"Enter"});
  }
  ASSERT_TRUE(session->waitForText("Enter L7", StepSeconds)) << session->capturePane();
  session->typeText("7476.07 99999");
  session->sendKeys({"Enter"});
  ASSERT_TRUE(hold.stopAtPlanStart(program, StepSeconds)) << session->capturePane();
  // Wine's console reads the key and sends the program SIGINT, which waits while it is stopped;
  // once let go, the program's console control handler ends the run.
  session->sendKeys({"C-c"});
  const bool interrupted = waitUntil([&] { return signalPending(program, SIGINT); }, StepSeconds);
  hold.resume();
  EXPECT_TRUE(interrupted) << "Ctrl-C did not reach the program while it was held";
  EXPECT_TRUE(session->waitForText("status=130", StepSeconds)) << session->capturePane();
  if (readFileBytes(directory_.path() / "pq35") != earlier) {
    // The handler runs on a thread of its own, which Wine starts once the program goes on: the
    // plan can be done first.
    GTEST_SKIP() << "the plan was done before the console's control handler ran";
  }
  EXPECT_EQ(namesIn(directory_.path()), (std::vector<std::string>{"pq-35.doc", "pq35"}));
}

// Where NO_COLOR asks for no colours, the console cells are light grey, and white where their
// colour is bright; Wine draws light grey in the terminal's own colour.
TEST_F(WindowsConsoleRunTest, NoColorDrawsTheScreenInLightGreyAndWhite) {
  auto session = std::make_unique<TmuxSession>(
      "NO_COLOR=1 " + wineCommand(program_) + "; echo \"status=$?\"; sleep 60", directory_.path(),
      80, 25);
  ASSERT_TRUE(session->waitForText(plainTextLines("title.txt").back(), StartSeconds))
      << session->capturePane();
  // One letter per cell: 'w' white, 'd' the terminal's own colour, '?' any other colour.
  auto mask = [](const std::vector<PaneRow>& rows) {
    std::string text;
    for (int i = 0; i < ScreenRows && i < static_cast<int>(rows.size()); ++i) {
      std::string row;
      const PaneRow& cells = rows[static_cast<std::size_t>(i)];
      for (std::size_t cell = 0; cell < cells.glyphs.size(); ++cell) {
        const int colour = cells.colours[cell];
        row += cells.glyphs[cell] == " " ? ' ' : colour == 15 ? 'w' : colour < 0 ? 'd' : '?';
      }
      row.erase(row.find_last_not_of(' ') + 1);
      text += row + "\n";
    }
    return text;
  };
  std::string expected = titleColours();
  for (char& letter : expected) {
    if (letter != ' ' && letter != '\n') {
      letter = letter == 'C' ? 'd' : 'w';  // the frame is cyan, every title line bright
    }
  }
  std::vector<PaneRow> rows;
  waitUntil(
      [&] {
        rows = parsePane(session->capturePane(true));
        return rowsText(rows, 0, ScreenRows - 1) == titleScreen() && mask(rows) == expected;
      },
      StepSeconds);
  EXPECT_EQ(rowsText(rows, 0, ScreenRows - 1), titleScreen());
  EXPECT_EQ(mask(rows), expected);
  session->sendKeys({"C-c"});
  EXPECT_TRUE(session->waitForText("status=130", StepSeconds)) << session->capturePane();
}

}  // namespace
}  // namespace pq35::testing

// The built program on a real terminal (a detached tmux window) that is resized under it at every
// stage of a run, or whose process is signalled while it plans: nothing drawn is lost, and the
// terminal is handed back as a shell wants it.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "reliability/signal_cases.h"
#include "support/plan_hold.h"
#include "support/temp_directory.h"
#include "support/terminal_run.h"
#include "support/tmux_session.h"

namespace pq35::testing {
namespace {

using std::chrono::milliseconds;

// The window's text and colours while it is 80 x 25, and where its cursor stands.
struct Drawn {
  std::string text;
  std::string colours;
  std::string cursor;
  bool operator==(const Drawn&) const = default;
};

Drawn drawn(TmuxSession& session) {
  return {session.capturePane(), session.capturePane(true),
          session.paneValue("#{cursor_x},#{cursor_y}")};
}

// Waits until the window stops changing (the program has drawn what it was asked to).
Drawn settled(TmuxSession& session) {
  Drawn last = drawn(session);
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(milliseconds(100));
    Drawn now = drawn(session);
    if (now == last) {
      return now;
    }
    last = now;
  }
  return last;
}

class TerminalFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::available()) {
      GTEST_SKIP() << "tmux is not installed";
    }
  }

  std::unique_ptr<TmuxSession> start() { return startProgramInTmux(directory_.path()); }

  TempDirectory directory_;
};

TEST_F(TerminalFaultsTest, WindowShrunkAndRestoredAtEveryStageIsDrawnWholeAgain) {
  struct Stage {
    const char* name;
    std::string typed;    // typed literally to reach the stage
    std::string waitFor;  // text that shows the stage is on screen
  };
  const Stage stages[] = {
      {"title screen", "", "\u2510"},
      {"job dialog, a number half typed", "x1", "Standard length ? =  1"},
      {"job dialog, a piece line", "0\r3 4\r2", "Enter L2  and  N2 =  2"},
      {"plan report", " 5\r0 0\r", "Standard length"},
      {"closing screen", "\r", "Thank you, for using this program."},
  };
  std::unique_ptr<TmuxSession> session = start();
  struct Size {
    int columns, rows;
  };
  const Size smaller[] = {{79, 25}, {80, 24}, {40, 10}, {100, 30}};
  for (const Stage& stage : stages) {
    SCOPED_TRACE(stage.name);
    if (!stage.typed.empty()) {
      session->typeText(stage.typed);
    }
    ASSERT_TRUE(session->waitForText(stage.waitFor)) << session->capturePane();
    const Drawn before = settled(*session);
    for (const Size& size : smaller) {
      SCOPED_TRACE(std::to_string(size.columns) + " x " + std::to_string(size.rows));
      session->resize(size.columns, size.rows);
      if (size.columns < 80 || size.rows < 25) {
        EXPECT_TRUE(session->waitForText("needs a window")) << session->capturePane();
      }
      session->resize(80, 25);
      bool redrawn = waitUntil([&] { return drawn(*session) == before; });
      EXPECT_TRUE(redrawn) << "before:\n" << before.text << "after:\n" << session->capturePane();
    }
  }
  session->sendKeys({"Enter"});
  expectEndedAndRestored(*session, 13);
}

TEST_F(TerminalFaultsTest, FileSizeLimitIsReportedOnTheClosingScreenAndEndsNothing) {
  // 1 KiB (ulimit counts blocks of 1024 bytes): less than this report (about 1.4 KB) and the
  // manual (24 KB). SIGXFSZ
  // keeps its default action in the shell, which would end the run if the program did not
  // ignore it.
  std::ofstream(directory_.path() / "pq35", std::ios::binary) << EarlierReport;
  auto session =
      std::make_unique<TmuxSession>("ulimit -f 1; " + RunThenReport, directory_.path(), 80, 25);
  ASSERT_TRUE(waitUntil([&] { return session->paneValue("#{alternate_on}") == "1"; }));
  session->typeText("x100\r9 10\r8 10\r7 10\r6 10\r5 10\r4 10\r3 10\r");
  ASSERT_TRUE(session->waitForText("Total waste")) << session->capturePane();
  session->sendKeys({"Enter"});
  ASSERT_TRUE(session->waitForText("pq35 was NOT written: file too large"))
      << session->capturePane();
  session->sendKeys({"Enter"});
  expectEndedAndRestored(*session, 13);
  EXPECT_EQ(readFileBytes(directory_.path() / "pq35"), EarlierReport);
  EXPECT_EQ(namesIn(directory_.path()), (std::vector<std::string>{"pq35"}));
}

// The most memory the process has held (VmHWM), in kB; 0 when it cannot be read.
long peakKilobytes(pid_t process) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) {
      return std::stol(line.substr(6));
    }
  }
  return 0;
}

TEST_F(TerminalFaultsTest, ATerminalOfNoSizeOrOfAnyHugeSizeRunsAsOneOf80By25WithBoundedMemory) {
  struct Case {
    const char* name;
    int rows;  // as stty sets them on the window's terminal
    int columns;
  };
  const Case cases[] = {
      {"the window's own size", 25, 80},
      {"no size at all (a fresh pseudo-terminal)", 0, 0},
      {"no rows", 0, 80},
      {"9999 x 9999", 9999, 9999},
      {"no rows, 9999 columns", 0, 9999},
  };
  long ownPeak = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory directory;
    const std::string stty =
        "stty rows " + std::to_string(c.rows) + " cols " + std::to_string(c.columns) + "; ";
    TmuxSession session(stty + RunThenReport, directory.path(), 80, 25);
    ASSERT_TRUE(waitUntil([&] { return session.paneValue("#{alternate_on}") == "1"; }));
    ASSERT_TRUE(session.waitForText("C U T T I N G")) << session.capturePane();
    const long peak = peakKilobytes(session.paneProgram());
    if (c.rows == 25) {
      ownPeak = peak;
    }
    // Keys are answers, not dropped as while a window is too small: the run goes to its end.
    session.typeText("x10\r3 4\r0 0\r");
    ASSERT_TRUE(session.waitForText("Total waste")) << session.capturePane();
    session.typeText("\ra");
    ASSERT_TRUE(session.waitForText("status=97\n")) << session.capturePane();
    EXPECT_NE(readFileBytes(directory.path() / "pq35").find(" Total bars  =       2"),
              std::string::npos);
    // Curses holds some 80 bytes a cell of the window it is told of: 9999 x 9999 would be 8 GB.
    EXPECT_LT(peak - ownPeak, 64 * 1024) << peak << " kB against " << ownPeak << " kB";
  }
}

class SignalDuringTerminalPlanTest : public TerminalFaultsTest,
                                     public ::testing::WithParamInterface<FatalSignal> {};

TEST_P(SignalDuringTerminalPlanTest, EndsPromptlyRestoresTheTerminalAndKeepsTheEarlierReport) {
  const FatalSignal& signal = GetParam();
  std::ofstream(directory_.path() / "pq35", std::ios::binary) << EarlierReport;
  std::unique_ptr<TmuxSession> session = start();
  const pid_t program = session->paneProgram();
  ASSERT_GT(program, 0);
  // Held the moment the plan begins and signalled while it stands still: the signal surely
  // comes during the plan, however quick the plan is.
  PlanHold hold(directory_.path());
  session->typeText(longPlan("\r"));
  ASSERT_TRUE(hold.stopAtPlanStart(program))
      << "the plan was not under way: " << session->capturePane();
  EXPECT_EQ(hold.heldText().find("Total bars"), std::string::npos)
      << "the report was already whole when signalled:\n"
      << hold.heldText();
  ASSERT_EQ(::kill(program, signal.number), 0);
  hold.resume();
  // Nothing but the signal can end the run now (the report would wait for a key), so the bound
  // only needs to be finite: it has room for a busy machine and a sanitized build.
  ASSERT_TRUE(session->waitForText("status=", std::chrono::seconds(10)))
      << "the signal did not end the run: " << session->capturePane();
  if (sanitizerTakesOver(signal)) {
    expectEndedAndRestored(*session, std::nullopt);
  } else {
    expectEndedAndRestored(*session, statusAfter(signal));
  }
  EXPECT_EQ(readFileBytes(directory_.path() / "pq35"), EarlierReport);
  EXPECT_EQ(namesIn(directory_.path()), (std::vector<std::string>{"pq-35.doc", "pq35"}));
}

INSTANTIATE_TEST_SUITE_P(EveryFatalSignal, SignalDuringTerminalPlanTest,
                         ::testing::ValuesIn(fatalSignals()), fatalSignalName);

}  // namespace
}  // namespace pq35::testing

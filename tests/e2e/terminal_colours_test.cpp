// Whole runs on a real 80 x 25 terminal (a detached tmux window) where the environment asks for
// no colours (NO_COLOR): every screen drawn as on a terminal without colours, its bright text
// bold, and the files as ever.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/example_runs.h"
#include "e2e/pane_cells.h"
#include "support/temp_directory.h"
#include "support/terminal_run.h"
#include "support/tmux_session.h"
#include "texts/plain_texts.h"

namespace pq35::testing {
namespace {

// One letter per cell, trailing blanks trimmed: ' ' for a blank, 'b' for a character in bold
// and 'n' for one in normal weight, both in the terminal's own colour; 'X' for a character in a
// colour.
std::string weightMask(const std::vector<PaneRow>& rows) {
  std::string text;
  for (int i = 0; i < ScreenRows; ++i) {
    std::string mask;
    if (i < static_cast<int>(rows.size())) {
      const PaneRow& row = rows[static_cast<std::size_t>(i)];
      for (std::size_t cell = 0; cell < row.glyphs.size(); ++cell) {
        mask += row.glyphs[cell] == " "  ? ' '
                : row.colours[cell] >= 0 ? 'X'
                : row.bold[cell]         ? 'b'
                                         : 'n';
      }
    }
    mask.erase(mask.find_last_not_of(' ') + 1);
    text += mask + "\n";
  }
  return text;
}

// The weight mask that a colour mask (as `rowColours` writes it) comes out as without colours:
// the bright colours (8 to 15) bold, cyan and light grey normal.
std::string weightsOf(const std::string& colours) {
  std::string mask = colours;
  for (char& letter : mask) {
    if (letter != ' ' && letter != '\n') {
      letter = letter == 'C' || letter == 'l' ? 'n' : 'b';
    }
  }
  return mask;
}

TEST(TerminalColoursTest, NoColorDrawsEveryScreenWithoutColoursAndLeavesTheFiles) {
  if (!TmuxSession::available()) {
    GTEST_SKIP() << "tmux is not installed";
  }
  struct Case {
    const char* name;
    std::string environment;
    bool colours;
  };
  const Case cases[] = {
      {"NO_COLOR=1", "NO_COLOR=1", false},
      {"any text", "NO_COLOR=no", false},
      {"empty: colours as ever", "NO_COLOR=", true},
  };
  const ExampleRun& typical = exampleRuns()[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory directory;
    TmuxSession session("export " + c.environment + "; " + RunThenReport, directory.path(), 80, 25);
    ASSERT_TRUE(session.waitForText(plainTextLines("title.txt").back())) << session.capturePane();
    std::vector<PaneRow> rows = parsePane(session.capturePane(true));
    EXPECT_EQ(rowsText(rows, 0, ScreenRows - 1), titleScreen());
    if (c.colours) {
      EXPECT_EQ(rowsColours(rows, 0, ScreenRows - 1), titleColours());
    } else {
      EXPECT_EQ(weightMask(rows), weightsOf(titleColours()));
    }
    typeDialogButLastEnter(session, typical.dialogInput);
    if (HasFatalFailure()) {
      return;
    }
    session.sendKeys({"Enter"});
    ASSERT_TRUE(session.waitForText("Total waste")) << session.capturePane();
    rows = parsePane(session.capturePane(true));
    EXPECT_EQ(rowsText(rows, 0, ScreenRows - 1), wholeScreen(typical.reportScreen));
    if (c.colours) {
      EXPECT_EQ(rowsColours(rows, 0, ScreenRows - 1), wholeScreen(typical.reportColours));
    } else {
      EXPECT_EQ(weightMask(rows), weightsOf(wholeScreen(typical.reportColours)));
    }
    const std::string reportFile = withCrLfLineEnds(typical.reportFile);
    waitUntil([&] { return readFileBytes(directory.path() / "pq35") == reportFile; });
    EXPECT_EQ(readFileBytes(directory.path() / "pq35"), reportFile);
    session.typeText("\r");
    ASSERT_TRUE(session.waitForText("Thank you")) << session.capturePane();
    rows = parsePane(session.capturePane(true));
    if (c.colours) {
      EXPECT_EQ(rowsColours(rows, 0, ScreenRows - 1), wholeScreen(ClosingColours));
    } else {
      EXPECT_EQ(weightMask(rows), weightsOf(wholeScreen(ClosingColours)));
    }
    session.typeText("a");
    expectEndedAndRestored(session, 'a');
  }
}

}  // namespace
}  // namespace pq35::testing

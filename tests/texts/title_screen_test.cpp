// The title screen: its frame, where and in which colour each title line stands, and what it
// leaves behind.
#include "texts/title_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_console.h"
#include "texts/plain_texts.h"

namespace pq35::testing {
namespace {

// Builds a full 80-column row: two blanks, the left piece in column 3, 74 fills in columns 4 to
// 77, the right piece in column 78 and two blanks. The column numbers in the tests below rest on
// this layout.
std::string frameRow(char left, char fill, char right) {
  return "  " + std::string(1, left) + std::string(74, fill) + std::string(1, right) + "  ";
}

// Cast to char because the expected rows are built as std::string, one char for each screen cell.
const char Top = static_cast<char>(BoxTopLeft);
const char Horizontal = static_cast<char>(BoxHorizontal);
const char TopRight = static_cast<char>(BoxTopRight);
const char Vertical = static_cast<char>(BoxVertical);
const char BottomLeft = static_cast<char>(BoxBottomLeft);
const char BottomRight = static_cast<char>(BoxBottomRight);

// Gives each run a fresh console and a counter starting at 0, so nothing carries over between
// tests.
struct TitleRun {
  TestConsole console;
  std::int32_t descrambleCounter = 0;
};

TEST(TitleScreenTest, FrameFillsAllRowsWithoutScrolling) {
  TitleRun run;
  // Queued before the call because the title screen takes a key before it returns.
  run.console.pressKey('x');
  showTitleScreen(run.console, run.descrambleCounter);
  const TestConsole& console = run.console;
  // Row 1 still holds the top of the frame: the bottom row ended with a carriage return only.
  EXPECT_EQ(console.text(1), frameRow(Top, Horizontal, TopRight));
  EXPECT_EQ(console.text(25), frameRow(BottomLeft, Horizontal, BottomRight));
  // Rows 2 to 24 have only the sides of the frame in common, so the cells between them are left to
  // the next test.
  for (int row = 2; row <= 24; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(console.text(row, 1, 3), std::string("  ") + Vertical);
    EXPECT_EQ(console.text(row, 78, 80), std::string(1, Vertical) + "  ");
    EXPECT_EQ(console.attributeAt(3, row), Cyan);
    EXPECT_EQ(console.attributeAt(78, row), Cyan);
  }
  EXPECT_EQ(console.attributeAt(40, 1), Cyan);
  EXPECT_EQ(console.attributeAt(40, 25), Cyan);
}

TEST(TitleScreenTest, TitleLinesStandFromColumn8InTheirRowsAndColours) {
  struct Case {
    int line;
    int row;
    std::uint8_t colour;
  };
  const std::vector<Case> cases = {
      {1, 3, Yellow},       {2, 4, LightMagenta}, {3, 6, LightGreen},   {4, 8, Yellow},
      {5, 9, Yellow},       {6, 10, Yellow},      {7, 12, LightCyan},   {8, 13, LightCyan},
      {9, 14, LightCyan},   {10, 15, LightCyan},  {11, 17, LightGreen}, {12, 18, LightGreen},
      {13, 19, LightGreen}, {14, 20, LightGreen}, {15, 21, LightGreen}, {16, 23, White},
  };
  const std::vector<std::string> plain = plainTextLines("title.txt");
  TitleRun run;
  run.console.pressKey('x');
  showTitleScreen(run.console, run.descrambleCounter);
  const TestConsole& console = run.console;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string& text = plain[static_cast<std::size_t>(c.line - 1)];
    // The last column of the text, counted inclusively from column 8: a line of 39 characters ends
    // in column 46, and the 77 - 46 = 31 cells up to the frame must be blank.
    const int last = 7 + static_cast<int>(text.size());
    EXPECT_EQ(console.text(c.row, 8, last), text);
    EXPECT_EQ(console.text(c.row, 4, 7), "    ");
    EXPECT_EQ(console.text(c.row, last + 1, 77),
              std::string(static_cast<std::size_t>(77 - last), ' '));
    for (int column = 8; column <= last; ++column) {
      // ASSERT ends the test at the first wrong cell, so one wrong colour doesn't report every
      // column of the line.
      ASSERT_EQ(console.attributeAt(column, c.row), c.colour) << "column " << column;
    }
  }
  // The rows without title text; with the 16 rows in the cases they make up all 23 rows inside the
  // frame.
  for (int row : {2, 5, 7, 11, 16, 22, 24}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(console.text(row), frameRow(Vertical, ' ', Vertical));
  }
}

TEST(TitleScreenTest, LeavesWhiteAndTheCursorBehindTheLastLineAfterOneKey) {
  TitleRun run;
  run.console.pressKey('q');
  run.console.pressKey('r');
  showTitleScreen(run.console, run.descrambleCounter);
  EXPECT_EQ(run.console.textAttribute(), White);
  EXPECT_EQ(run.console.screen().cursorRow(), 23);
  // The last title line has 39 characters from column 8 on, so the cursor rests in column 47, just
  // behind it.
  EXPECT_EQ(run.console.screen().cursorColumn(), 8 + 39);
  // Two keys were queued, so one left over shows that the screen took exactly one.
  EXPECT_EQ(run.console.keysLeft(), 1u);
  EXPECT_EQ(run.console.clearedScreens().size(), 1u);
}

// Columns 79 and 80 lie outside every frame row, so they keep the colour of the clear.
TEST(TitleScreenTest, BlanksTakeTheColourCurrentBeforeTheScreen) {
  TitleRun run;
  run.console.setTextAttribute(LightGreen);
  showTitleScreen(run.console, run.descrambleCounter);
  EXPECT_EQ(run.console.attributeAt(79, 1), LightGreen);
  EXPECT_EQ(run.console.attributeAt(80, 25), LightGreen);
}

TEST(TitleScreenTest, CounterIsSetAfreshSoTheTitleComesOutTheSameAfterAnything) {
  TitleRun first;
  showTitleScreen(first.console, first.descrambleCounter);
  TitleRun second;
  // The first run starts from 0 and this one from 12345; equal rows and equal end values show that
  // the starting value has no effect.
  second.descrambleCounter = 12345;
  showTitleScreen(second.console, second.descrambleCounter);
  for (int row = 1; row <= 25; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(second.console.text(row), first.console.text(row));
  }
  EXPECT_EQ(second.descrambleCounter, first.descrambleCounter);
}

}  // namespace
}  // namespace pq35::testing

/*
 * Checks how console output changes an 80 by 25 screen: the tests print, move the cursor or change
 * the attribute on a TestConsole, then read back cells, text and cursor position. Positions count
 * from 1. moveCursor, cell and attributeAt take the column first, while text takes the row and
 * then its first and last column. Every test builds its own consoles, so no screen state passes
 * from one test to another.
 */
#include <gtest/gtest.h>

#include "support/test_console.h"

namespace pq35::testing {
namespace {

TEST(ConsoleOutputTest, StartsBlankInLightGreyWithTheCursorAtTheTopLeft) {
  TestConsole console;
  EXPECT_EQ(console.textAttribute(), LightGrey);
  EXPECT_EQ(console.screen().cursorColumn(), 1);
  EXPECT_EQ(console.screen().cursorRow(), 1);
  EXPECT_EQ(console.screen().cell(80, 25), (Cell{' ', LightGrey}));
}

TEST(ConsoleOutputTest, ClearBlanksEveryCellInTheCurrentAttributeAndHomesTheCursor) {
  TestConsole console;
  console.consolePrint("some text\r\nmore");
  // The text above was printed in LightGrey, so the clear has to replace attributes as well as
  // characters for the loop to pass.
  console.setTextAttribute(White);
  console.clearScreen();
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      ASSERT_EQ(console.screen().cell(column, row), (Cell{' ', White}));
    }
  }
  EXPECT_EQ(console.screen().cursorColumn(), 1);
  EXPECT_EQ(console.screen().cursorRow(), 1);
  // The screen is kept as it stood before the clear; CR LF had put "more" at the start of row 2.
  ASSERT_EQ(console.clearedScreens().size(), 1u);
  EXPECT_EQ(rowText(console.clearedScreens()[0], 2, 1, 4), "more");
}

TEST(ConsoleOutputTest, ControlBytesMoveTheCursorAndOtherBytesAreGlyphs) {
  struct Case {
    const char* name;
    std::string output;
    std::string row1;
    int column;
    int row;
  };
  // In "ab\ncd" the line feed leaves the cursor in column 3, so "cd" fills columns 3 and 4 of row
  // 2 and the cursor ends in column 5. Backspace moves without erasing: after "abc" two of them go
  // from column 4 to 2, where X replaces b.
  const Case cases[] = {
      {"carriage return goes to column 1", "abc\rX", "Xbc", 2, 1},
      {"line feed keeps the column", "ab\ncd", "ab", 5, 2},
      {"backspace goes one left", "abc\b\bX", "aXc", 3, 1},
      {"backspace stops at column 1", "\b\bX", "X", 2, 1},
      {"bell prints nothing", "a\ab", "ab", 3, 1},
      {"tab is a glyph", "a\tb", "a\tb", 4, 1},
      {"vertical tab and form feed are glyphs", "\v\f", "\v\f", 3, 1},
      {"box characters are glyphs", "\xDA\xC4\xBF", "\xDA\xC4\xBF", 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestConsole console;
    console.consolePrint("%s", c.output.c_str());
    // Compares only as many columns as row1 has characters; text on row 2 shows only through the
    // cursor position.
    EXPECT_EQ(console.text(1, 1, static_cast<int>(c.row1.size())), c.row1);
    EXPECT_EQ(console.screen().cursorColumn(), c.column);
    EXPECT_EQ(console.screen().cursorRow(), c.row);
  }
}

TEST(ConsoleOutputTest, BellBeeps) {
  TestConsole console;
  console.consolePrint("\a\a");
  EXPECT_EQ(console.beeps(), 2);
}

TEST(ConsoleOutputTest, OutputInTheCurrentAttribute) {
  TestConsole console;
  console.setTextAttribute(Yellow);
  console.consolePrint("A");
  console.setTextAttribute(Cyan);
  console.consolePrint("B");
  EXPECT_EQ(console.screen().cell(1, 1), (Cell{'A', Yellow}));
  EXPECT_EQ(console.screen().cell(2, 1), (Cell{'B', Cyan}));
}

TEST(ConsoleOutputTest, WrapsPastColumn80ToTheNextRow) {
  TestConsole console;
  console.moveCursor(79, 3);
  console.consolePrint("xyz");
  EXPECT_EQ(console.text(3, 79, 80), "xy");
  EXPECT_EQ(console.text(4, 1, 1), "z");
  EXPECT_EQ(console.screen().cursorColumn(), 2);
  EXPECT_EQ(console.screen().cursorRow(), 4);
}

TEST(ConsoleOutputTest, FillingTheLastCellScrollsAtOnce) {
  TestConsole console;
  console.consolePrint("top");
  console.moveCursor(80, 25);
  // Z moves the cursor past column 80 of the last row, so the screen scrolls without waiting for
  // another character: Z ends on row 24 and "top" is gone.
  console.consolePrint("Z");
  EXPECT_EQ(console.text(24, 80, 80), "Z");
  EXPECT_EQ(console.text(1, 1, 3), "   ");
  EXPECT_EQ(console.screen().cursorColumn(), 1);
  EXPECT_EQ(console.screen().cursorRow(), 25);
}

TEST(ConsoleOutputTest, ScrollingUpBlanksTheNewRowInTheCurrentAttribute) {
  TestConsole console;
  console.consolePrint("first");
  console.moveCursor(1, 25);
  console.consolePrint("last");
  // Changed only after "last" is printed, so the blank new row can be told from the scrolled one,
  // which keeps LightGrey.
  console.setTextAttribute(LightMagenta);
  console.consolePrint("\r\n");
  EXPECT_EQ(console.text(24, 1, 4), "last");
  EXPECT_EQ(console.text(1, 1, 5), "     ");
  for (int column = 1; column <= ScreenColumns; ++column) {
    ASSERT_EQ(console.screen().cell(column, 25), (Cell{' ', LightMagenta}));
  }
  EXPECT_EQ(console.attributeAt(1, 24), LightGrey);
}

TEST(ConsoleOutputTest, CarriageReturnAloneOnTheLastRowDoesNotScroll) {
  TestConsole console;
  console.consolePrint("top");
  console.moveCursor(1, 25);
  console.consolePrint("bottom\r");
  EXPECT_EQ(console.text(1, 1, 3), "top");
  EXPECT_EQ(console.text(25, 1, 6), "bottom");
}

TEST(ConsoleOutputTest, OffScreenMovesAreIgnored) {
  const int moves[][2] = {{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-5, -5}};
  for (const auto& move : moves) {
    TestConsole console;
    // Starting away from the edges tells an ignored move from a clamped one, which would turn {81,
    // 1} into column 80, row 1.
    console.moveCursor(10, 10);
    console.moveCursor(move[0], move[1]);
    EXPECT_EQ(console.screen().cursorColumn(), 10);
    EXPECT_EQ(console.screen().cursorRow(), 10);
  }
  TestConsole console;
  console.moveCursor(80, 25);
  EXPECT_EQ(console.screen().cursorColumn(), 80);
  EXPECT_EQ(console.screen().cursorRow(), 25);
}

TEST(ConsoleOutputTest, LongFormattedOutputIsWrittenWhole) {
  TestConsole console;
  // Gives 199 zeros and a 7: 80 characters on row 1, 80 on row 2 and 40 on row 3, so the 7 stands
  // in column 40.
  console.consolePrint("%0200d", 7);
  EXPECT_EQ(console.text(3, 40, 40), "7");
  EXPECT_EQ(console.screen().cursorRow(), 3);
  EXPECT_EQ(console.screen().cursorColumn(), 41);
}

}  // namespace
}  // namespace pq35::testing

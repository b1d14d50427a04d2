#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_console.h"

namespace pq35::testing {
namespace {

// A press is a character code with a scan code, and code 0 with a scan code is a key without a
// character. Four presses must take exactly four reads.
TEST(ConsoleKeyTest, ReturnsCodesAndTakesAnExtendedKeyWholeAsZero) {
  TestConsole console;
  console.pressKey(KeyEnter);
  console.pressKey(KeyPress{0, 72});
  console.pressKey('a');
  console.pressKey(KeyPress{0, 59});
  EXPECT_EQ(console.readKey(), 13);
  EXPECT_EQ(console.readKey(), 0);
  EXPECT_EQ(console.readKey(), 97);  // the scan code 72 was not left for this read
  EXPECT_EQ(console.readKey(), 0);
  EXPECT_TRUE(console.scriptUsedUp());
}

TEST(ConsoleKeyTest, KeysAreNotEchoed) {
  TestConsole console;
  console.pressKey('x');
  console.readKey();
  EXPECT_EQ(console.text(1, 1, 1), " ");
}

// Zero is also what an extended key gives, so the value alone does not tell a caller that the
// input has ended.
TEST(ConsoleKeyTest, NoKeyAfterInputHasEndedGivesZeroAtOnce) {
  TestConsole console;
  EXPECT_EQ(console.readKey(), 0);
  EXPECT_EQ(console.readKey(), 0);
}

TEST(ConsoleLineInputTest, EchoesAtTheCursorKeepingTheCellsAttribute) {
  TestConsole console;
  console.setTextAttribute(White);
  console.clearScreen();
  console.setTextAttribute(Yellow);
  console.consolePrint("Q = ");
  console.typeLine("12");
  Decimal value = 0;
  ReadResult read = console.readNumbers({&value});
  EXPECT_EQ(read.stored, 1);
  EXPECT_FALSE(read.ended);
  EXPECT_EQ(value, 12.0f);
  EXPECT_EQ(console.text(1, 1, 6), "Q = 12");
  EXPECT_EQ(console.attributeAt(1, 1), Yellow);
  EXPECT_EQ(console.attributeAt(5, 1), White);
  EXPECT_EQ(console.attributeAt(6, 1), White);
  // Enter takes the cursor to the start of the next row.
  EXPECT_EQ(console.screen().cursorColumn(), 1);
  EXPECT_EQ(console.screen().cursorRow(), 2);
}

TEST(ConsoleLineInputTest, BackspaceTakesBackTypedCharactersOnly) {
  TestConsole console;
  console.consolePrint("N=");
  console.type("19");
  console.pressKey(KeyBackspace);
  console.pressKey(KeyBackspace);
  console.pressKey(KeyBackspace);  // nothing more to take back: the prompt stays
  console.typeLine("7");
  long value = 0;
  console.readNumbers({&value});
  EXPECT_EQ(value, 7);
  EXPECT_EQ(console.text(1, 1, 4), "N=7 ");
}

TEST(ConsoleLineInputTest, ATabSeparatesNumbersAndShowsAsABlank) {
  TestConsole console;
  console.typeLine("2\t5");
  Decimal length = 0;
  long count = 0;
  ReadResult read = console.readNumbers({&length, &count});
  EXPECT_EQ(read.stored, 2);
  EXPECT_EQ(length, 2.0f);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(console.text(1, 1, 4), "2 5 ");
}

TEST(ConsoleLineInputTest, AControlCharacterStandsAsAQuestionMarkAndNoNumberIsJoinedAcrossIt) {
  struct Case {
    const char* name;
    std::vector<KeyPress> keys;  // Enter follows
    std::string line;            // the line handed to the reads, without its '\n'
    std::string shown;           // the echo
  };
  const Case cases[] = {
      {"vertical tab", {{'3', 0}, {11, 0}, {'4', 0}}, "3?4", "3?4"},
      {"form feed", {{'3', 0}, {12, 0}, {'4', 0}}, "3?4", "3?4"},
      {"Escape", {{'3', 0}, {KeyEscape, 0}, {'4', 0}}, "3?4", "3?4"},
      {"Ctrl-A", {{'3', 0}, {1, 0}, {'4', 0}}, "3?4", "3?4"},
      {"Ctrl-D inside a line", {{'3', 0}, {KeyEndOfInput, 0}, {'4', 0}}, "3?4", "3?4"},
      {"a lone byte 0", {{'3', 0}, {0, 0}, {'4', 0}}, "3?4", "3?4"},
      {"a tab stays a tab and shows as a blank", {{'3', 0}, {'\t', 0}, {'4', 0}}, "3\t4", "3 4"},
      {"a function key types nothing", {{'3', 0}, {0, 59}, {'4', 0}}, "34", "34"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestConsole console;
    console.pressKeysThenEnter(c.keys);
    Decimal value = 0;
    ReadResult read = console.readNumbers({&value});
    EXPECT_EQ(read.stored, c.line == "34" || c.line == "3\t4" ? 1 : 0);
    EXPECT_EQ(console.text(1, 1, 4), c.shown + std::string(4 - c.shown.size(), ' '));
  }
}

TEST(ConsoleLineInputTest, BackspaceErasesWhatItTakesAfterTheEchoScrolledTheScreen) {
  TestConsole console;
  console.moveCursor(1, ScreenRows);
  console.consolePrint("Q=");
  // 78 ones fill the bottom row after the prompt; "23456789" wraps and scrolls the screen.
  console.type(std::string(78, '1') + "23456789");
  for (int i = 0; i < 9; ++i) {
    console.pressKey(KeyBackspace);
  }
  console.type("5");
  console.pressKey(KeyEnter);
  EXPECT_EQ(console.readLine(), std::string(77, '1') + "5\n");
  // Enter scrolled the screen once more: the prompt's row is now the third from the bottom.
  EXPECT_EQ(console.text(ScreenRows - 2), "Q=" + std::string(77, '1') + "5");
  EXPECT_EQ(console.text(ScreenRows - 1), std::string(ScreenColumns, ' '));
}

TEST(ConsoleLineInputTest, WordEraseAndKillTakeBackTheLastWordOrTheWholeLine) {
  constexpr std::uint8_t WordErase = 23;
  constexpr std::uint8_t Kill = 21;
  struct Case {
    const char* name;
    std::string typed;  // each byte a key
    std::string line;   // what the line holds at Enter
  };
  const Case cases[] = {
      {"word erase takes the last number", "12 34\x17", "12 "},
      {"word erase takes the blanks after the word too", "12 34  \x17", "12 "},
      {"word erase twice", "12 34\x17\x17", ""},
      {"word erase on an empty line",
       "\x17"
       "5",
       "5"},
      {"kill takes the whole line",
       "12 34\x15"
       "7 8",
       "7 8"},
      {"kill across a wrapped echo",
       std::string(100, '1') + "\x15"
                               "9",
       "9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestConsole console;
    console.useEditingKeys(WordErase, Kill);
    console.consolePrint("Q=");
    console.typeLine(c.typed);
    EXPECT_EQ(console.readLine(), c.line + "\n");
    // Only what the line holds is left on the screen.
    EXPECT_EQ(console.text(1), "Q=" + c.line + std::string(ScreenColumns - 2 - c.line.size(), ' '));
    EXPECT_EQ(console.text(2), std::string(ScreenColumns, ' '));
  }
}

TEST(ConsoleLineInputTest, EndOfInputKeyOnAnEmptyLineEndsTheInput) {
  TestConsole console;
  console.pressKey(KeyEndOfInput);
  Decimal value = 5;
  ReadResult read = console.readNumbers({&value});
  EXPECT_EQ(read.stored, 0);
  EXPECT_TRUE(read.ended);
  EXPECT_EQ(value, 5.0f);
}

TEST(ConsoleLineInputTest, ALineHoldsAtMost127CharactersAndWhatIsTypedBeyondIsDroppedWithABeep) {
  const std::string full(MaxTypedLine, 'a');
  struct Case {
    const char* name;
    std::vector<KeyPress> keys;  // Enter follows
    std::string line;            // the line handed to the reads
    int beeps;
  };
  auto keysOf = [](const std::string& text) {
    std::vector<KeyPress> keys;
    for (char c : text) {
      keys.push_back(KeyPress{static_cast<std::uint8_t>(c), 0});
    }
    return keys;
  };
  auto joined = [](std::vector<KeyPress> first, const std::vector<KeyPress>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
  };
  const Case cases[] = {
      {"126 characters", keysOf(full.substr(1)), full.substr(1), 0},
      {"127 characters", keysOf(full), full, 0},
      {"130 characters", keysOf(full + "bcd"), full, 3},
      {"64 KB", keysOf(full + std::string(1 << 16, 'b')), full, 1 << 16},
      {"Backspace makes room again",
       joined(keysOf(full + "b"), {KeyPress{KeyBackspace, 0}, {'c', 0}}), full.substr(1) + "c", 1},
      {"keys that type nothing are not counted", joined(keysOf(full), {{0, 59}, {0, 72}}), full, 0},
      {"a control key types a character, beyond the end too", joined(keysOf(full), {{1, 0}}), full,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestConsole console;
    console.pressKeysThenEnter(c.keys);
    Decimal value = 0;
    EXPECT_EQ(console.readNumbers({&value}).stored, 0);
    EXPECT_EQ(console.typedAhead(), c.line + "\n");
    EXPECT_EQ(console.beeps(), c.beeps);
    EXPECT_TRUE(console.scriptUsedUp());
    // Only what the line holds is echoed: 80 characters on row 1, the rest on row 2.
    EXPECT_EQ(console.text(1), c.line.substr(0, 80));
    EXPECT_EQ(console.text(2, 1, static_cast<int>(c.line.size()) - 80), c.line.substr(80));
    EXPECT_EQ(console.text(2, static_cast<int>(c.line.size()) - 79),
              std::string(ScreenColumns - (c.line.size() - 80), ' '));
  }
}

// A length or count of -1 means that the variable was not stored to, since the loop sets both to
// -1 before each read.
struct ReadCase {
  const char* name;
  const char* typed;  // the whole input; '\n' is Enter
  int stored;
  bool ended;
  float length;
  long count;
  std::string left;  // what stays unread for the next call
};

TEST(ConsoleFormattedReadTest, ReadsARealAndAWholeNumberAsScanfDoes) {
  const ReadCase cases[] = {
      {"both on one line", "3.5 4\n", 2, false, 3.5f, 4, "\n"},
      {"across line ends", "3.5\n\n  4\n", 2, false, 3.5f, 4, "\n"},
      {"leading blanks and tabs", " \t 2  7\n", 2, false, 2.0f, 7, "\n"},
      {"numbers typed ahead stay", "1 2 3 4\n", 2, false, 1.0f, 2, " 3 4\n"},
      {"a letter stops the real", "x 4\n", 0, false, -1.0f, -1, "x 4\n"},
      {"a letter stops the whole number", "2 x\n", 1, false, 2.0f, -1, "x\n"},
      {"a real glued to a second point is not stored", "2.5.5 3\n", 0, false, -1.0f, -1, ".5 3\n"},
      {"a whole number glued to a point is not stored", "2 3.5\n", 1, false, 2.0f, -1, ".5\n"},
      {"a comma glued to a real", "12,5 3\n", 0, false, -1.0f, -1, ",5 3\n"},
      {"a semicolon glued to a real", "12;5 3\n", 0, false, -1.0f, -1, ";5 3\n"},
      {"a letter glued to a whole number", "2 4x\n", 1, false, 2.0f, -1, "x\n"},
      {"a word glued to infinity", "infx 4\n", 0, false, -1.0f, -1, "x 4\n"},
      {"a tab ends a number", "2\t4\t\n", 2, false, 2.0f, 4, "\t\n"},
      {"exponent", "1e2 1\n", 2, false, 100.0f, 1, "\n"},
      {"incomplete exponent is used up and fails", "1e+x 1\n", 0, false, -1.0f, -1, "x 1\n"},
      {"a lone sign fails", "- 1\n", 0, false, -1.0f, -1, " 1\n"},
      {"leading point", ".5 +3\n", 2, false, 0.5f, 3, "\n"},
      {"negative values", "-2 -3\n", 2, false, -2.0f, -3, "\n"},
      {"end of input before anything", "", 0, true, -1.0f, -1, ""},
      {"end of input between the numbers", "2\n", 1, true, 2.0f, -1, ""},
      {"end of input inside a line", "2 3", 2, false, 2.0f, 3, ""},
      {"huge whole numbers saturate", "1 99999999999999999999999\n", 2, false, 1.0f, LONG_MAX,
       "\n"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestConsole console;
    console.type(c.typed);
    Decimal length = -1.0f;
    long count = -1;
    ReadResult read = console.readNumbers({&length, &count});
    EXPECT_EQ(read.stored, c.stored);
    EXPECT_EQ(read.ended, c.ended);
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(console.typedAhead(), c.left);
    EXPECT_TRUE(console.scriptUsedUp());
  }
}

TEST(ConsoleFormattedReadTest, InfinityAndNanAreReadAsReals) {
  const char* typed[] = {"inf\n", "INFINITY\n", "-Inf\n", "nan\n", "NaN\n"};
  for (const char* text : typed) {
    SCOPED_TRACE(text);
    TestConsole console;
    console.type(text);
    Decimal value = 0;
    EXPECT_EQ(console.readNumbers({&value}).stored, 1);
    EXPECT_TRUE(value.isInfinite() || value.isNaN());
  }
}

TEST(ConsoleFormattedReadTest, TypedAheadNumbersAreUsedByLaterReadsWithoutWaiting) {
  TestConsole console;
  console.typeLine("250 100 4");
  console.typeLine("0 0");
  Decimal standard = 0;
  Decimal length = 0;
  long count = 0;
  ASSERT_EQ(console.readNumbers({&standard}).stored, 1);
  EXPECT_EQ(console.keysLeft(), 4u);  // the second line is not read yet
  ASSERT_EQ(console.readNumbers({&length, &count}).stored, 2);
  EXPECT_EQ(console.keysLeft(), 4u);
  EXPECT_EQ(standard, 250.0f);
  EXPECT_EQ(length, 100.0f);
  EXPECT_EQ(count, 4);
  ASSERT_EQ(console.readNumbers({&length, &count}).stored, 2);
  EXPECT_EQ(length, 0.0f);
  EXPECT_EQ(count, 0);
}

TEST(ConsoleFormattedReadTest, DiscardingTheTypedLineDropsWhatItLeftUnread) {
  TestConsole console;
  console.typeLine("abc 5");
  console.typeLine("6");
  Decimal value = 0;
  EXPECT_EQ(console.readNumbers({&value}).stored, 0);
  EXPECT_EQ(console.readNumbers({&value}).stored, 0);  // the same character stops it again
  console.discardTypedLine();
  EXPECT_EQ(console.readNumbers({&value}).stored, 1);
  EXPECT_EQ(value, 6.0f);
}

TEST(ConsoleFormattedReadTest, RealsAreKeptExactlyAsTyped) {
  TestConsole console;
  const std::string finest = "2.35000000000000000000000000001";
  console.typeLine(finest + " 0.1");
  Decimal a;
  Decimal b;
  EXPECT_EQ(console.readNumbers({&a, &b}).stored, 2);
  EXPECT_EQ(a, *Decimal::fromText(finest));
  EXPECT_NE(a, *Decimal::fromText("2.35"));
  EXPECT_EQ(b.text(), "0.1");
}

}  // namespace
}  // namespace pq35::testing

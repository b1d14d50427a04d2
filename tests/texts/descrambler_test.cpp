// The descrambler: stored lines come out as the plain texts, under one running counter.
#include "texts/descrambler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/temp_directory.h"
#include "support/test_console.h"
#include "texts/descramble_line.h"
#include "texts/plain_texts.h"
#include "texts/stored_texts.h"

namespace pq35::testing {
namespace {

// Scrambles plain lines the way the build does, so tests can make lines of their own.
StoredBlock scrambleLines(const std::vector<std::string>& lines, const ScrambleTerms& terms,
                          bool lineFeedCounts, std::int32_t start = DescrambleStart) {
  // The counter steps before each byte, so the first byte uses start + 1. From 500, the line "x"
  // is stored under 501; with lineFeedCounts the counter then goes to 502 and the next line begins
  // under 503. The caller must pass the terms and the line feed setting that belong together, as
  // file and console differ in both.
  StoredBlock block;
  std::int32_t counter = start;
  for (const std::string& line : lines) {
    for (char c : line) {
      ++counter;
      // The sum is kept modulo 256, as a stored character is one byte. The zero added after each
      // line is not scrambled, so line ends can be found without the counter.
      block.push_back(static_cast<unsigned char>(static_cast<unsigned char>(c) +
                                                 scrambleOffset(terms, counter)));
    }
    block.push_back(0);
    counter += lineFeedCounts ? 1 : 0;
  }
  return block;
}

// Takes the block by value, so the work is done on a copy of its own. One counter runs through all
// the lines; starting it anew for each line would garble everything after the first.
std::string descrambleBlockToFile(StoredBlock block, int lineCount) {
  TempDirectory directory;
  const auto path = directory.path() / "out";
  TextFile file = TextFile::replace(path);
  std::int32_t counter = DescrambleStart;
  unsigned char* line = block.data();
  for (int i = 0; i < lineCount; ++i) {
    descrambleToFile(file, line, counter);
    line = nextStoredLine(line);
  }
  // Closed before reading, so that all bytes have reached the file, and read before `directory`
  // goes out of scope.
  EXPECT_TRUE(file.close());
  return readFileBytes(path);
}

TEST(DescramblerTest, StoredManualComesOutAsThePlainManualWithCrLfLineEnds) {
  const std::vector<std::string> plain = plainTextLines("manual.txt");
  // A wrong line count would shift everything after it, so it is reported by itself first.
  ASSERT_EQ(plain.size(), static_cast<std::size_t>(ManualLineCount));
  EXPECT_EQ(descrambleBlockToFile(storedManualText(), ManualLineCount), withCrLf(plain));
}

TEST(DescramblerTest, StoredTitleComesOutAsThePlainTitleOnTheConsole) {
  const std::vector<std::string> plain = plainTextLines("title.txt");
  ASSERT_EQ(plain.size(), static_cast<std::size_t>(TitleLineCount));
  TestConsole console;
  StoredBlock title = storedTitleText();
  std::int32_t counter = DescrambleStart;
  unsigned char* line = title.data();
  for (int i = 1; i <= TitleLineCount; ++i) {
    SCOPED_TRACE(i);
    // The console operation prints no line end, so each line has to be placed by hand.
    console.moveCursor(1, i);
    descrambleToConsole(console, line, counter);
    // Title lines count from 1 and the vector from 0, hence i - 1.
    EXPECT_EQ(console.text(i, 1, static_cast<int>(titleLineLength(i))), plain[i - 1]);
    line = nextStoredLine(line);
  }
}

TEST(DescramblerTest, StoredBlocksHoldZeroBytesOnlyAsLineEnds) {
  struct Case {
    const char* name;
    StoredBlock block;
    int lines;
    std::size_t characters;
  };
  // The title's characters add up to 14 * 66 + 56 + 39 = 1019. With one zero per line, the block
  // size must be characters plus lines, so a stray zero inside a line would show in the count.
  const std::vector<Case> cases = {
      {"manual", storedManualText(), ManualLineCount, ManualCharacterCount},
      {"title", storedTitleText(), TitleLineCount, 14 * 66 + 56 + 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::count(c.block.begin(), c.block.end(), 0), c.lines);
    EXPECT_EQ(c.block.size(), c.characters + static_cast<std::size_t>(c.lines));
    EXPECT_EQ(c.block.back(), 0);
  }
}

TEST(DescramblerTest, EachCallGivesAFreshCopyOfTheStoredBytes) {
  StoredBlock first = storedTitleText();
  std::int32_t counter = DescrambleStart;
  TestConsole console;
  descrambleToConsole(console, first.data(), counter);
  EXPECT_NE(first, storedTitleText());  // the first line was descrambled in place
  // Two calls agree even after `first` was changed, so callers do not share one buffer.
  EXPECT_EQ(storedTitleText(), storedTitleText());
}

TEST(DescramblerTest, CounterStepsOncePerByteAndOnceMoreForTheFileLineEnd) {
  struct Case {
    const char* name;
    std::string line;
    std::int32_t fileStep;
    std::int32_t consoleStep;
    std::string fileBytes;
  };
  // The 66 bytes take the counter from 500 to 566 on the console and to 567 in the file, where the
  // line end counts. An empty line therefore moves only the file's counter.
  const std::vector<Case> cases = {
      {"empty line", "", 1, 0, "\r\n"},
      {"one byte", "x", 2, 1, "x\r\n"},
      {"66 bytes", std::string(66, 'M'), 67, 66, std::string(66, 'M') + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The line is scrambled once for each operation, because their terms differ. The start of 500
    // must match the counters below, or the bytes come out wrong.
    StoredBlock forFile = scrambleLines({c.line}, FileTerms, true, 500);
    StoredBlock forConsole = scrambleLines({c.line}, ConsoleTerms, false, 500);

    TempDirectory directory;
    TextFile file = TextFile::replace(directory.path() / "out");
    std::int32_t fileCounter = 500;
    descrambleToFile(file, forFile.data(), fileCounter);
    ASSERT_TRUE(file.close());
    EXPECT_EQ(fileCounter, 500 + c.fileStep);
    EXPECT_EQ(readFileBytes(directory.path() / "out"), c.fileBytes);

    // Gathered as text for one write instead: the same steps, the line feed still bare.
    StoredBlock forText = scrambleLines({c.line}, FileTerms, true, 500);
    // Text already there must survive, as lines are added to its end.
    std::string text = "before ";
    std::int32_t textCounter = 500;
    descrambleToText(text, forText.data(), textCounter);
    EXPECT_EQ(textCounter, 500 + c.fileStep);
    EXPECT_EQ(text, "before " + c.line + "\n");

    TestConsole console;
    std::int32_t consoleCounter = 500;
    descrambleToConsole(console, forConsole.data(), consoleCounter);
    EXPECT_EQ(consoleCounter, 500 + c.consoleStep);
    // Reads one column beyond the text: a blank there shows that no line end character was
    // printed.
    EXPECT_EQ(console.text(1, 1, static_cast<int>(c.line.size()) + 1), c.line + " ");
    EXPECT_EQ(console.screen().cursorColumn(), 1 + static_cast<int>(c.line.size()));
    EXPECT_EQ(console.screen().cursorRow(), 1);
  }
}

TEST(DescramblerTest, ConsolePrintsInTheCurrentAttributeWithNoLineEnd) {
  StoredBlock block = scrambleLines({"Hello"}, ConsoleTerms, false);
  TestConsole console;
  console.setTextAttribute(LightMagenta);
  console.moveCursor(8, 4);
  std::int32_t counter = DescrambleStart;
  descrambleToConsole(console, block.data(), counter);
  EXPECT_EQ(console.text(4, 8, 12), "Hello");
  for (int column = 8; column <= 12; ++column) {
    EXPECT_EQ(console.attributeAt(column, 4), LightMagenta);
  }
  // Five letters from column 8 leave the cursor in column 13 of the same row.
  EXPECT_EQ(console.screen().cursorColumn(), 13);
  EXPECT_EQ(console.screen().cursorRow(), 4);
}

TEST(DescramblerTest, EachByteDependsOnItsPlaceInTheWholeBlock) {
  // The same text scrambled twice in one block is stored differently, and a line taken out of
  // order, or under the other operation's terms, does not come out right.
  const std::string text = "Cut the longest pieces first.";
  StoredBlock block = scrambleLines({text, text}, FileTerms, true);
  // The text has 29 characters, so the second line starts at offset 30, after the zero. The
  // comparison stops at second - 1 to leave that zero out.
  const auto second = block.begin() + static_cast<std::ptrdiff_t>(text.size()) + 1;
  EXPECT_FALSE(std::equal(block.begin(), second - 1, second));

  const unsigned char* secondLine = nextStoredLine(block.data());
  const std::string outOfOrder = descrambleLine(secondLine, FileTerms, DescrambleStart);
  // The length comes from the place of the zero and not from the counter, so it is right even when
  // the characters are not.
  ASSERT_EQ(outOfOrder.size(), text.size());
  EXPECT_NE(outOfOrder, text);
  EXPECT_NE(descrambleLine(block.data(), ConsoleTerms, DescrambleStart), text);

  // In order, the second line starts after the first line's bytes and its line feed.
  const StoredBlock stored = block;
  EXPECT_EQ(descrambleLine(block.data(), FileTerms, DescrambleStart), text);
  // This is DescrambleStart + 30: 29 characters and one step for the line feed.
  const auto secondStart = DescrambleStart + static_cast<std::int32_t>(text.size()) + 1;
  EXPECT_EQ(descrambleLine(secondLine, FileTerms, secondStart), text);
  EXPECT_EQ(block, stored);  // turning a line into text leaves its stored bytes alone
}

}  // namespace
}  // namespace pq35::testing

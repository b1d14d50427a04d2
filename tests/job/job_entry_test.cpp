// The keyboard dialog of the job entry, run against scripted typing.
#include "job/job_entry.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/dialog_rows.h"
#include "support/test_console.h"

namespace pq35::testing {
namespace {

using Entries = std::array<PieceEntry, MaxPieceTypes>;

// The row on which every later asking of the standard length stands.
constexpr int RepeatedQuestionRow = 6;

// The entries as the dialog should leave them: the taken ones in order, the rest empty.
Entries taken(std::initializer_list<PieceEntry> typed) {
  // Builds the seven slots that a dialog should leave. The caller gives at most MaxPieceTypes
  // entries, as the slot number is not checked against the end.
  Entries entries;
  // An empty slot is length 1.0 with count 0, not all zeros; the count is what marks it as empty.
  entries.fill(PieceEntry{1.0f, 0});
  std::size_t slot = 0;
  for (const PieceEntry& entry : typed) {
    entries[slot++] = entry;
  }
  return entries;
}

// For values that a float literal cannot carry exactly, such as 16.049999. The text must be a
// readable number, since the optional is dereferenced unchecked.
Decimal typed(const char* text) { return *Decimal::fromText(text); }

// A run of the dialog on its own console, as the title screen leaves it.
struct Dialog {
  // Queues all the typing first and then runs the whole dialog, so a test looks at the finished
  // screen and job. The input ends where the typed text ends, which is how the cases of input
  // ending early are made.
  explicit Dialog(const std::string& typed) {
    console.type(typed);
    // White is a colour that the dialog's questions are not expected in, so green or yellow found
    // later was set by the dialog itself.
    console.setTextAttribute(White);
    result = enterJob(console, job);
  }
  TestConsole console;
  CutJob job{};
  JobEntryResult result = JobEntryResult::Taken;
};

// Compares all the slots, the untouched ones too, so a value left behind by a refused or
// unfinished line shows up. The job counts its slots from 1 and the array from 0.
void expectEntries(const CutJob& job, const Entries& expected) {
  for (int slot = 1; slot <= MaxPieceTypes; ++slot) {
    SCOPED_TRACE(slot);
    const PieceEntry& expectedEntry = expected[static_cast<std::size_t>(slot - 1)];
    EXPECT_EQ(job.entry(slot).length, expectedEntry.length);
    EXPECT_EQ(job.entry(slot).count, expectedEntry.count);
  }
}

// Text from column 4 over the 40 columns that a piece line blanks.
std::string pieceRow(const TestConsole& console, int row) { return console.text(row, 4, 43); }

// The default of 40 is the width of columns 4 to 43. Filling up with blanks makes a comparison
// also prove that nothing of an older answer stands behind the new one.
std::string padded(std::string text, std::size_t width = 40) {
  text.resize(width, ' ');
  return text;
}

// Runs the dialog once per case and compares the result, the standard length and all slots. The
// cases go from ordinary jobs by way of refused values and unreadable text to input that ends
// early.
TEST(JobEntryTest, TakesValuesWithinTheirRangesAndEndsAsTheInputSays) {
  struct Case {
    const char* name;
    std::string typed;
    // Taken needs a standard length and either "0 0" or at least one taken piece. An end of input
    // before that gives NoStandardLength or NoPieceType, so "10\n3 4\n2\n" is Taken with one piece
    // and "10\n3\n" is NoPieceType.
    JobEntryResult result;
    // Stays 0 when no standard length was taken. With NoPieceType it holds the length that was
    // typed, as "10\n" shows.
    Decimal standardLength;
    Entries entries;
  };
  const Entries none = taken({});
  // Numbers are read one after another regardless of lines, so "250 100 4" gives the standard
  // length 250 and the piece 100 by 4. Text that is no number drops the rest of its line: in "2 x
  // 9 9" the 9 9 goes with the x. Limits are compared on the decimal value: 131072.01 and
  // 131072.02 are the same float, yet the second is refused as longer than the bar. The count
  // 4294967297 is 2^32 + 1 and would wrap to a valid 1 in 32 bits.
  const Case cases[] = {
      {"typical job", "10\n3 4\n2 5\n0 0\n", JobEntryResult::Taken, 10.0f,
       taken({{3.0f, 4}, {2.0f, 5}})},
      {"0 0 at once leaves every slot empty", "10\n0 0\n", JobEntryResult::Taken, 10.0f, none},
      {"0.0 0 ends the entry", "10\n4 1\n0.0 0\n7 7\n", JobEntryResult::Taken, 10.0f,
       taken({{4.0f, 1}})},
      {"0 00 ends the entry", "10\n4 1\n0 00\n7 7\n", JobEntryResult::Taken, 10.0f,
       taken({{4.0f, 1}})},
      {"0 5 and 5 0 are refused", "10\n0 5\n5 0\n6 2\n0 0\n", JobEntryResult::Taken, 10.0f,
       taken({{6.0f, 2}})},
      {"numbers typed ahead feed the next questions", "250 100 4\n0 0\n", JobEntryResult::Taken,
       250.0f, taken({{100.0f, 4}})},
      {"a piece line waits for both numbers across lines", "10\n3\n\n4\n0\n0\n",
       JobEntryResult::Taken, 10.0f, taken({{3.0f, 4}})},
      {"seven taken lines end the entry without 0 0",
       "20\n1 1\n2 2\n3 3\n4 4\n5 5\n6 6\n7 7\n8 8\n", JobEntryResult::Taken, 20.0f,
       taken({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}})},
      {"L equal to the standard length is taken, above it refused", "10\n10.01 1\n10 1\n0 0\n",
       JobEntryResult::Taken, 10.0f, taken({{10.0f, 1}})},
      {"N 99999 is taken, 100000 refused", "10\n1 100000\n1 99999\n0 0\n", JobEntryResult::Taken,
       10.0f, taken({{1.0f, 99999}})},
      {"N beyond 32 bits is refused, not wrapped", "10\n1 4294967297\n1 2\n0 0\n",
       JobEntryResult::Taken, 10.0f, taken({{1.0f, 2}})},
      {"negative values are refused", "-5\n0\n10\n-2 3\n2 -3\n2 3\n0 0\n", JobEntryResult::Taken,
       10.0f, taken({{2.0f, 3}})},
      {"text that is no number drops its line", "abc 7\n10\n2 x 9 9\nq\n2 3\n0 0\n",
       JobEntryResult::Taken, 10.0f, taken({{2.0f, 3}})},
      {"an incomplete number drops its line", "1e\n10\n2.5e+ 1\n5 1\n0 0\n", JobEntryResult::Taken,
       10.0f, taken({{5.0f, 1}})},
      {"a comma in a standard length makes its line unreadable", "12,5\n10\n0 0\n",
       JobEntryResult::Taken, 10.0f, none},
      {"numbers glued to text that cannot follow them drop their line",
       "10\n3.5.2 4\n4x 2\n12;5 1\n3 4x\n2,5 1\n2 3\n0 0\n", JobEntryResult::Taken, 10.0f,
       taken({{2.0f, 3}})},
      {"a glued line drops what was typed ahead on it", "10 3,5 4 2 5\n6 1\n0 0\n",
       JobEntryResult::Taken, 10.0f, taken({{6.0f, 1}})},
      {"numbers separated by tabs and blanks are typed ahead as before", "10\t3 4\t 2 5  0 0\n",
       JobEntryResult::Taken, 10.0f, taken({{3.0f, 4}, {2.0f, 5}})},
      {"infinity and nan are refused", "inf\nnan\n-inf\n10\ninf 1\nnan 1\n1 nan\n3 1\n0 0\n",
       JobEntryResult::Taken, 10.0f, taken({{3.0f, 1}})},
      {"pieces below one hundredth are refused, 0.01 is taken",
       "10\n0.005 1\n0.0099 1\n0.01 2\n0 0\n", JobEntryResult::Taken, 10.0f, taken({{0.01f, 2}})},
      {"lengths below 1.0 are taken", "10\n0.5 3\n0 0\n", JobEntryResult::Taken, 10.0f,
       taken({{0.5f, 3}})},
      {"a standard length below one hundredth is refused", "0.005\n0.01\n0 0\n",
       JobEntryResult::Taken, 0.01f, none},
      {"a standard length above the largest is refused",
       "2147483.641\n2147483.65\n1e10\n2147483.64\n2147483.64 1\n0 0\n", JobEntryResult::Taken,
       typed("2147483.64"), taken({{typed("2147483.64"), 1}})},
      // Lengths are kept exactly as typed, and compared so.
      {"lengths are kept to the last typed digit", "16.049999\n16.049999 1\n0 0\n",
       JobEntryResult::Taken, typed("16.049999"), taken({{typed("16.049999"), 1}})},
      {"a piece longer than the bar as typed is refused, though planned as long",
       "10\n10.001 1\n10.0000000000000000001 1\n10.000 2\n0 0\n", JobEntryResult::Taken, 10.0f,
       taken({{10.0f, 2}})},
      {"a piece a float cannot tell from the bar is compared as typed",
       "131072.01\n131072.02 1\n131072.01 2\n0 0\n", JobEntryResult::Taken, typed("131072.01"),
       taken({{typed("131072.01"), 2}})},
      {"every typed form of a number", "+2.5e1\n.5 1\n5. 2\n+3 3\n25E-1 4\n-0 0\n",
       JobEntryResult::Taken, 25.0f, taken({{0.5f, 1}, {5.0f, 2}, {3.0f, 3}, {2.5f, 4}})},
      {"zero in any form with 0 ends the entry", "10\n4 1\n0e5 0\n7 7\n", JobEntryResult::Taken,
       10.0f, taken({{4.0f, 1}})},
      {"a piece type that fits far more than 32767 times is taken", "400\n0.01 99999\n0 0\n",
       JobEntryResult::Taken, 400.0f, taken({{0.01f, 99999}})},
      {"input ending before anything is typed", "", JobEntryResult::NoStandardLength, 0.0f, none},
      {"input ending after refused standard lengths", "0\n-1\nabc\n",
       JobEntryResult::NoStandardLength, 0.0f, none},
      {"input ending at the first piece line", "10\n", JobEntryResult::NoPieceType, 10.0f, none},
      {"input ending inside the first piece line", "10\n3\n", JobEntryResult::NoPieceType, 10.0f,
       none},
      {"input ending after refused piece lines only", "10\n11 1\n5 0\nabc\n",
       JobEntryResult::NoPieceType, 10.0f, none},
      {"input ending inside a piece line leaves that slot empty", "10\n3 4\n2\n",
       JobEntryResult::Taken, 10.0f, taken({{3.0f, 4}})},
      {"input ending after a refused piece line", "10\n3 4\n11 1\n", JobEntryResult::Taken, 10.0f,
       taken({{3.0f, 4}})},
      {"input ending without Enter still hands over the line", "10\n3 4", JobEntryResult::Taken,
       10.0f, taken({{3.0f, 4}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new dialog with its own console for each case, so no typing left over from one case can
    // feed the next.
    Dialog dialog(c.typed);
    EXPECT_EQ(dialog.result, c.result);
    EXPECT_EQ(dialog.job.standardLength, c.standardLength);
    expectEntries(dialog.job, c.entries);
  }
}

// The dialog reads whole lines but takes numbers from them, so after "0 0" the Enter of that line
// is still typed ahead.
TEST(JobEntryTest, StopsReadingAtZeroZeroAndLeavesTheRestTyped) {
  Dialog dialog("10\n0 0\n7 7\n");
  EXPECT_EQ(dialog.console.typedAhead(), "\n");
  // Four keys: '7', a blank, '7' and Enter.
  EXPECT_EQ(dialog.console.keysLeft(), 4u);  // "7 7" and Enter never read
}

// The job is typed without a mistake, so this is the screen of a single asking: question and first
// hint in light green on row 2, second hint and piece lines in yellow.
TEST(JobEntryTest, FirstAskingIsLightGreenOnRowTwoWithTheHintsBesideIt) {
  Dialog dialog("10\n0 0\n");
  EXPECT_EQ(dialog.console.clearedScreens().size(), 1u);
  EXPECT_EQ(dialog.console.text(1), std::string(80, ' '));
  // The question fills columns 1 to 24 and the echo of the answer starts at column 25, so "10"
  // ends at column 26.
  EXPECT_EQ(dialog.console.text(2, 1, 26), "   Standard length ? =  10");
  EXPECT_EQ(dialog.console.attributeAt(1, 2), LightGreen);
  // Column 1 is one of the three blanks before the text; they are printed in the question's colour
  // too.
  EXPECT_EQ(dialog.console.attributeAt(4, 2), LightGreen);
  EXPECT_EQ(dialog.console.text(2, 42, 70), "L? and N? should be positive ");
  EXPECT_EQ(dialog.console.attributeAt(42, 2), LightGreen);
  // Column 70 holds the blank that ends the hint, so the colour is checked up to its last
  // character.
  EXPECT_EQ(dialog.console.attributeAt(70, 2), LightGreen);
  EXPECT_EQ(dialog.console.text(3, 42, 62), "Enter \"0 0\" to finish");
  EXPECT_EQ(dialog.console.attributeAt(42, 3), Yellow);
  EXPECT_EQ(dialog.console.attributeAt(62, 3), Yellow);
  EXPECT_EQ(pieceRow(dialog.console, 5), padded("Enter L1  and  N1 =  0 0"));
  EXPECT_EQ(dialog.console.attributeAt(4, 5), Yellow);
  // Row 6 is where a repeated question or the second piece line would stand; neither was needed.
  EXPECT_EQ(dialog.console.text(6), std::string(80, ' '));
}

// "0" is refused on row 2, "x" on row 6, and "12" is taken on row 6 again. The first question
// keeps its refused answer and its colour, while the hints change to the colour of the later
// askings.
TEST(JobEntryTest, LaterAskingsAreYellowOnRowSixAndReprintTheHints) {
  Dialog dialog("0\nx\n12\n0 0\n");
  EXPECT_EQ(dialog.console.text(2, 1, 25), "   Standard length ? =  0");
  EXPECT_EQ(dialog.console.attributeAt(1, 2), LightGreen);
  EXPECT_EQ(dialog.console.text(6, 1, 26), "   Standard length ? =  12");
  EXPECT_EQ(dialog.console.attributeAt(1, 6), Yellow);
  EXPECT_EQ(dialog.console.attributeAt(4, 6), Yellow);
  // The hint of row 2 was printed again in the colour that was current.
  EXPECT_EQ(dialog.console.text(2, 42, 70), "L? and N? should be positive ");
  EXPECT_EQ(dialog.console.attributeAt(42, 2), Yellow);
  EXPECT_EQ(dialog.console.text(3, 42, 62), "Enter \"0 0\" to finish");
  EXPECT_EQ(dialog.console.attributeAt(42, 3), Yellow);
  // Each asking after the first stands on row 6; nothing is written further down.
  EXPECT_EQ(dialog.console.text(8), std::string(80, ' '));
  // The first piece line stands on row 5 even when the standard length was asked again below it on
  // row 6.
  EXPECT_EQ(pieceRow(dialog.console, 5), padded("Enter L1  and  N1 =  0 0"));
}

// Every case starts with "-5", which uses up the asking on row 2, so the answer under test is
// refused on row 6. After the 7 is taken no trace of it may be left on that row or below.
TEST(JobEntryTest, RefusedStandardLengthIsBlankedBeforeItIsAskedAgain) {
  struct Case {
    const char* name;
    std::string typed;
  };
  // The question takes 24 columns, so a minus and 70 digits reach column 95, which is 15
  // characters into row 7. In the last case the empty lines lead from row 6 to the row above the
  // bottom one, and the Enter after "-5" moves on to the bottom row.
  const Case cases[] = {
      {"shorter answer after a longer one", "-5\n-55\n7\n0 0\n"},
      {"answer that ran on to the next row", "-5\n-" + std::string(70, '5') + "\n7\n0 0\n"},
      {"unreadable answer", "-5\n12,5 mm\n7\n0 0\n"},
      // The echo of the refused answer ends on the bottom row, which the blanking must leave
      // alone: blanking it would scroll the whole dialog up a row.
      {"answer after empty lines down to the bottom row",
       "-5\n" + std::string(ScreenRows - RepeatedQuestionRow - 1, '\n') + "-5\n7\n0 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dialog dialog(c.typed);
    EXPECT_EQ(dialog.job.standardLength, 7.0f);
    // The refused answer on row 2 stays visible; blanking concerns the repeated question alone.
    EXPECT_EQ(dialog.console.text(2, 1, 26), "   Standard length ? =  -5");
    EXPECT_EQ(dialog.console.text(6), padded("   Standard length ? =  7", 80));
    // The colour is checked across all 80 columns because blanks carry one too: the whole row has
    // to be blanked in yellow, not just the part where text stood.
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(dialog.console.attributeAt(column, 6), Yellow) << column;
    }
    // Includes the bottom row, so an echo left there, or a screen that scrolled, would be seen.
    for (int row = RepeatedQuestionRow + 1; row <= ScreenRows; ++row) {
      EXPECT_EQ(dialog.console.text(row), std::string(80, ' ')) << "row " << row;
    }
    EXPECT_EQ(pieceRow(dialog.console, 5), padded("Enter L1  and  N1 =  0 0"));
  }
}

// "10.75 123456" is refused, as 10.75 is longer than the bar of 10. It is also longer than the "2
// 5" that follows, so without the blanking its last digits would still stand on row 6.
TEST(JobEntryTest, RefusedPieceLineIsBlankedAndAskedAgainInPlace) {
  Dialog dialog("10\n3 4\n10.75 123456\n2 5\n0 0\n");
  expectEntries(dialog.job, taken({{3.0f, 4}, {2.0f, 5}}));
  EXPECT_EQ(pieceRow(dialog.console, 5), padded("Enter L1  and  N1 =  3 4"));
  // The second slot is asked again on the same row and under the same number: a refused line uses
  // up no slot.
  EXPECT_EQ(pieceRow(dialog.console, 6), padded("Enter L2  and  N2 =  2 5"));
  EXPECT_EQ(pieceRow(dialog.console, 7), padded("Enter L3  and  N3 =  0 0"));
  // These are the 40 columns that a piece line blanks, looked at one by one for their colour.
  for (int column = 4; column <= 43; ++column) {
    EXPECT_EQ(dialog.console.attributeAt(column, 6), Yellow) << column;
  }
  EXPECT_EQ(dialog.console.text(8), std::string(80, ' '));
}

// All three numbers are echoed on row 2, where they were typed. The question for the first piece
// still appears on row 5 but stays without an answer, as its numbers came from the line before.
TEST(JobEntryTest, NumbersTypedAheadAreTakenWithoutBeingEchoedAgain) {
  Dialog dialog("250 100 4\n0 0\n");
  EXPECT_EQ(dialog.console.text(2, 1, 33), "   Standard length ? =  250 100 4");
  EXPECT_EQ(pieceRow(dialog.console, 5), padded("Enter L1  and  N1 =  "));
  EXPECT_EQ(pieceRow(dialog.console, 6), padded("Enter L2  and  N2 =  0 0"));
}

// A slot's row is its number plus 4, which puts the seventh on row 11. No "0 0" is typed: the
// entry ends because the slots are full, and row 12 shows that no eighth question was asked.
TEST(JobEntryTest, SeventhSlotStandsOnRowElevenAndEndsTheEntry) {
  Dialog dialog("20\n1 1\n2 2\n3 3\n4 4\n5 5\n6 6\n7 7\n");
  EXPECT_EQ(pieceRow(dialog.console, 11), padded("Enter L7  and  N7 =  7 7"));
  EXPECT_EQ(dialog.console.text(12), std::string(80, ' '));
}

// Rows 1 to 12 of the dialog, trailing blanks trimmed, each ended by '\n'.
std::string dialogRows(const TestConsole& console) {
  std::string text;
  // Twelve rows take in the seventh piece line on row 11 and one row below it, where an echo that
  // ran on could be left.
  for (int row = 1; row <= 12; ++row) {
    std::string line = console.text(row);
    // On a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole line is erased
    // and an empty one remains.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  return text;
}

// What the screen shows once an answer is taken or refused, however it was typed: each taken
// piece line alone on its question's row, and nothing of a refused one left anywhere.
TEST(JobEntryTest, EachAnswerIsShownOnItsQuestionsRowAloneAndRefusedOnesLeaveNothing) {
  struct Case {
    const char* name;
    std::string typed;
    std::vector<std::string> pieceRows;  // rows 5 on
    Entries entries;
  };
  // Most cases end with the piece 1250 by 2 and then "0 0", whatever was typed on the way, so they
  // share these two rows.
  const std::vector<std::string> taken12502 = {"   Enter L1  and  N1 =  1250 2",
                                               "   Enter L2  and  N2 =  0 0"};
  // In front of 1250 the zeros do not change the value, so a long answer is taken and shown as
  // "1250 2". Behind 2001 they make a number far above the bar of 2000. With the 24 columns of the
  // question both run past column 80 onto the next row.
  const std::string zeros60(60, '0');
  // A taken line is shown from its values and not from its echo: "1250.50", empty lines and then
  // "2" end up as "1250.5 2" on one row. Refused lines are blanked wherever their echo went, be it
  // past column 43, onto the next row, or onto a second row after an Enter between L and N.
  const Case cases[] = {
      {"a character the screen cannot show in a piece line is text: the line is asked again",
       "2000\n1250?12\n1250 2\n0 0\n", taken12502, taken({{1250.0f, 2}})},
      {"Enter between L and N", "2000\n1250\n2\n0 0\n", taken12502, taken({{1250.0f, 2}})},
      {"an answer taken after empty lines",
       "2000\n\n\n1250.50\n\n2\n0 0\n",
       {"   Enter L1  and  N1 =  1250.5 2", "   Enter L2  and  N2 =  0 0"},
       taken({{1250.5f, 2}})},
      {"a long answer taken", "2000\n" + zeros60 + "1250 2\n0 0\n", taken12502,
       taken({{1250.0f, 2}})},
      {"a refused piece line is blanked to the end of its echo",
       "2000\n2001.00000000000000000000000 1\n1250 2\n0 0\n", taken12502, taken({{1250.0f, 2}})},
      {"a refused answer that ran on to the next row is blanked there too",
       "2000\n2001" + zeros60 + " 1\n1250 2\n0 0\n", taken12502, taken({{1250.0f, 2}})},
      {"refused after an Enter between L and N, both rows are blanked",
       "2000\n1250\n100000\n1250 2\n0 0\n", taken12502, taken({{1250.0f, 2}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dialog dialog(c.typed);
    EXPECT_EQ(dialog.result, JobEntryResult::Taken);
    EXPECT_EQ(dialog.job.standardLength, 2000.0f);
    expectEntries(dialog.job, c.entries);
    // Compares the first twelve rows as one text, so a remainder on a row that no question uses
    // fails the test as well.
    EXPECT_EQ(dialogRows(dialog.console), expectedDialogRows("2000", c.pieceRows));
  }
}

}  // namespace
}  // namespace pq35::testing

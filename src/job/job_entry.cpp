#include "job/job_entry.h"

#include <algorithm>
#include <optional>

#include "job/job_preparation.h"

namespace pq35 {
namespace {

// Where the dialog's texts stand on the screen.
constexpr int HintColumn = 42;
constexpr int PieceColumn = 4;
constexpr int FirstPieceRow = 5;  // slot i stands on row 4 + i
constexpr int RepeatedQuestionRow = 6;

// What the read of one piece line gave.
enum class PieceLine { Taken, Refused, EndsEntry, InputEnded };

// A typed number is never longer than its line, so it is always held exactly.
static_assert(MaxTypedLine <= Decimal::MaxDigits);

// Whether a length lies in the range that preparation converts, and comes out as at least one
// hundredth. Infinity lies above the range; NaN fails both comparisons.
bool convertsToWholeHundredths(const Decimal& length) {
  return length <= largestLength() && toHundredths(length).hundredths > 0;
}

void resetJobEntry(CutJob& job) {
  for (PieceEntry& entry : job.entries) {
    entry = PieceEntry{1.0f, 0};
  }
  job.standardLength = Decimal();
}

// The hints beside the first question, printed again on every asking. Leaves the cursor at
// column 1, row 5, so a later asking of the question stands on row 6, in yellow.
void printHints(Console& console) {
  console.moveCursor(HintColumn, 2);
  console.consolePrint("L? and N? should be positive ");
  console.moveCursor(HintColumn, 3);
  console.setTextAttribute(Yellow);
  console.consolePrint("Enter \"0 0\" to finish\r\n\n");
}

// Blanks whole rows from `firstRow` down to `lastRow`; the bottom row is never blanked, as that
// would scroll the screen.
void blankRows(Console& console, int firstRow, int lastRow) {
  for (int row = firstRow; row <= std::min(lastRow, ScreenRows - 1); ++row) {
    console.moveCursor(1, row);
    console.consolePrint("%*s", ScreenColumns, "");
  }
}

// Blanks row 6, where every later asking of the standard length stands, and the rows below it
// down to `lastRow` that a long refused answer ran on to, as a refused piece line is blanked:
// the question never shows what it did not take. Leaves the cursor at column 1, row 5, where
// the hints left it. The bottom row is never blanked, as that would scroll the screen.
void blankRefusedAnswer(Console& console, int lastRow) {
  blankRows(console, RepeatedQuestionRow, lastRow);
  console.moveCursor(1, RepeatedQuestionRow - 1);
}

// Asks for the standard length until one is taken. Gives nothing if input ends first.
std::optional<Decimal> askStandardLength(Console& console) {
  std::optional<int> answerEnd;  // the row on which the echo of the last refused answer ended
  while (true) {
    if (answerEnd) {
      blankRefusedAnswer(console, *answerEnd);
    }
    console.consolePrint("\r\n   Standard length ? =  ");
    Decimal typed;
    ReadResult read = console.readNumbers({&typed});
    if (read.ended) {
      return std::nullopt;
    }
    answerEnd = console.screen().cursorRow();
    printHints(console);
    if (read.stored == 0) {
      console.discardTypedLine();  // not a number: drop the line rather than read it again
    } else if (convertsToWholeHundredths(typed)) {
      return typed;
    }
  }
}

// Blanks the row of a slot, and the rows below it down to `echoEnd` that the echo of the answer
// before ran on to, and prints the question there, leaving the cursor after it. The whole row
// goes: a number typed after an Enter between L and N stands at its start, and a long answer
// runs on to the next row, and neither belongs to this question.
void printPieceQuestion(Console& console, int slot, int echoEnd) {
  int row = FirstPieceRow + slot - 1;
  console.setTextAttribute(Yellow);
  blankRows(console, row, std::max(row, echoEnd));
  console.moveCursor(PieceColumn, row);
  console.consolePrint("Enter L%d  and  N%d =  ", slot, slot);
}

// An answer whose echo ran on below its question's row (Enter between L and N, or a long line)
// is shown again on that row alone, as the values taken, so that the row does not show half of
// it and the next question's row nothing of it.
void showTakenAnswer(Console& console, const CutJob& job, int slot, int echoEnd) {
  printPieceQuestion(console, slot, echoEnd);
  const PieceEntry& taken = job.entry(slot);
  console.consolePrint("%s %ld", taken.length.text().c_str(), static_cast<long>(taken.count));
}

bool pieceLineFits(const Decimal& length, long count, const Decimal& standardLength) {
  return convertsToWholeHundredths(length) && length <= standardLength && count > 0 &&
         count <= MaxPieceCount;
}

// Reads one piece line for a slot and stores it there when it is taken. A line that cannot be
// read as two numbers is dropped; input that ends leaves the slot empty and ends the entry.
PieceLine readPieceLine(Console& console, CutJob& job, int slot) {
  Decimal length = 1.0f;
  long count = 0;
  ReadResult read = console.readNumbers({&length, &count});
  if (read.ended) {
    return PieceLine::InputEnded;
  }
  if (read.stored < 2) {
    console.discardTypedLine();
    return PieceLine::Refused;
  }
  if (length.isZero() && count == 0) {
    return PieceLine::EndsEntry;
  }
  if (!pieceLineFits(length, count, job.standardLength)) {
    return PieceLine::Refused;
  }
  job.entry(slot) = PieceEntry{length, static_cast<std::int32_t>(count)};
  return PieceLine::Taken;
}

// Asks slot after slot until "0 0", the end of input, or the seventh taken slot. Returns false
// when input ended before the first slot was taken.
bool askPieceTypes(Console& console, CutJob& job) {
  int echoEnd = 0;  // the row on which the echo of the last answer ended, 0 for none
  for (int slot = 1; slot <= MaxPieceTypes; ++slot) {
    PieceLine line = PieceLine::Refused;
    while (line == PieceLine::Refused) {
      printPieceQuestion(console, slot, echoEnd);
      std::uint64_t linesBefore = console.linesTyped();
      line = readPieceLine(console, job, slot);
      // Numbers typed ahead are read without a new echo; the last one stands elsewhere.
      echoEnd = console.linesTyped() != linesBefore ? console.lastLineEndRow() : 0;
    }
    if (line == PieceLine::Taken && echoEnd > FirstPieceRow + slot - 1) {
      showTakenAnswer(console, job, slot, echoEnd);
      echoEnd = 0;
    }
    if (line == PieceLine::InputEnded) {
      return slot > 1;
    }
    if (line == PieceLine::EndsEntry) {
      return true;
    }
  }
  return true;
}

}  // namespace

JobEntryResult enterJob(Console& console, CutJob& job) {
  console.clearScreen();
  resetJobEntry(job);
  console.setTextAttribute(LightGreen);
  std::optional<Decimal> standardLength = askStandardLength(console);
  if (!standardLength) {
    return JobEntryResult::NoStandardLength;
  }
  job.standardLength = *standardLength;
  return askPieceTypes(console, job) ? JobEntryResult::Taken : JobEntryResult::NoPieceType;
}

}  // namespace pq35

/*
 * Clears the screen, prints the frame, then writes the title lines over its blank inside and waits
 * for a key. The table of places and the stored block run in step, and the counter runs on from
 * line to line, so neither order can change alone.
 */
#include "texts/title_screen.h"

#include <array>

#include "texts/descramble_line.h"
#include "texts/descrambler.h"
#include "texts/frame.h"
#include "texts/stored_texts.h"

namespace pq35 {
namespace {

struct TitlePlace {
  int row;
  std::uint8_t colour;
};

// Where each of the sixteen title lines stands, in stored order; every line starts in column 8.
constexpr std::array<TitlePlace, TitleLineCount> TitlePlaces{{
    {3, Yellow},
    {4, LightMagenta},
    {6, LightGreen},
    {8, Yellow},
    {9, Yellow},
    {10, Yellow},
    {12, LightCyan},
    {13, LightCyan},
    {14, LightCyan},
    {15, LightCyan},
    {17, LightGreen},
    {18, LightGreen},
    {19, LightGreen},
    {20, LightGreen},
    {21, LightGreen},
    {23, White},
}};
constexpr int TitleColumn = 8;

}  // namespace

void showTitleScreen(Console& console, std::int32_t& descrambleCounter) {
  console.clearScreen();
  console.setTextAttribute(Cyan);
  drawFrame(console, 2, 74, 23);  // sides in columns 3 and 78, rows 1 to 25

  StoredBlock title = storedTitleText();
  unsigned char* line = title.data();
  descrambleCounter = DescrambleStart;
  std::uint8_t colour = Cyan;
  for (const TitlePlace& place : TitlePlaces) {
    // Neighbours of one colour share a single attribute call: rows 8, 9 and 10 set Yellow once.
    if (place.colour != colour) {
      colour = place.colour;
      console.setTextAttribute(colour);
    }
    console.moveCursor(TitleColumn, place.row);
    descrambleToConsole(console, line, descrambleCounter);
    // Still finds the ending zero, because the plain text has overwritten exactly the line's own
    // bytes.
    line = nextStoredLine(line);
  }
  console.readKey();
}

}  // namespace pq35

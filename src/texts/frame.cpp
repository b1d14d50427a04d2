/*
 * Prints a box row by row through one helper, which takes each row's left, fill and right
 * characters and its ending.
 */
#include "texts/frame.h"

namespace pq35 {
namespace {

void printFrameRow(Console& console, int indent, int innerWidth, std::uint8_t left,
                   std::uint8_t fill, std::uint8_t right, const char* ending) {
  // An empty string padded to width `indent` gives the blanks, and none at indent 0.
  console.consolePrint("%*s%c", indent, "", left);
  for (int i = 0; i < innerWidth; ++i) {
    console.consolePrint("%c", fill);
  }
  console.consolePrint("%c%s", right, ending);
}

}  // namespace

void drawFrame(Console& console, int indent, int innerWidth, int innerRows) {
  printFrameRow(console, indent, innerWidth, BoxTopLeft, BoxHorizontal, BoxTopRight, "\r\n");
  for (int row = 0; row < innerRows; ++row) {
    printFrameRow(console, indent, innerWidth, BoxVertical, ' ', BoxVertical, "\r\n");
  }
  printFrameRow(console, indent, innerWidth, BoxBottomLeft, BoxHorizontal, BoxBottomRight, "\r");
}

}  // namespace pq35

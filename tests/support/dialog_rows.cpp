/*
 * Builds the expected dialog text from a blank screen top, placing the length, the hints and the
 * piece rows by index.
 */
#include "support/dialog_rows.h"

#include <cstddef>

namespace pq35::testing {
namespace {

// A dialog row: `left`, and from column 42 on `hint`.
std::string withHint(std::string left, const std::string& hint) {
  // Pads or cuts to 41 characters, so the hint's column never shifts.
  left.resize(41, ' ');
  return left + hint;
}

}  // namespace

std::string expectedDialogRows(const std::string& typed,
                               const std::vector<std::string>& pieceRows) {
  // Piece rows start at index 4, which leaves room for eight.
  std::vector<std::string> rows(12);
  rows[1] = withHint("   Standard length ? =  " + typed, "L? and N? should be positive");
  rows[2] = withHint("", "Enter \"0 0\" to finish");
  for (std::size_t i = 0; i < pieceRows.size(); ++i) {
    rows[4 + i] = pieceRows[i];
  }
  std::string text;
  for (const std::string& row : rows) {
    text += row + "\n";
  }
  return text;
}

}  // namespace pq35::testing

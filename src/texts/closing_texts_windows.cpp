#include "texts/closing_texts.h"

namespace pq35 {

// The command interpreter sends a file to the printer with `type ... > prn`, and shows file
// names in the case they were given.
const ClosingTexts& closingTexts() {
  static const ClosingTexts texts{"PQ35", "Use command \"type pq35 > prn\" to print the file."};
  return texts;
}

}  // namespace pq35

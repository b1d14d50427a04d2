#include "texts/closing_texts.h"

namespace pq35 {

// The file is named in lower case, as `ls` shows it, and printed with the print spooler's
// command; "type pq35 > prn" would only make a file named prn here.
const ClosingTexts& closingTexts() {
  static const ClosingTexts texts{"pq35", "Use command \"lp pq35\" to print the file."};
  return texts;
}

}  // namespace pq35

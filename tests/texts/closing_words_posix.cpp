#include "texts/closing_words.h"

namespace pq35::testing {

// On Linux the file is named as `ls` shows it and printed with lp: "type pq35 > prn" would
// only make a file named prn.
const ClosingWords ExpectedClosingWords{"pq35", "Use command \"lp pq35\" to print the file."};

}  // namespace pq35::testing

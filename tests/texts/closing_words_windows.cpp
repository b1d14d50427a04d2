#include "texts/closing_words.h"

namespace pq35::testing {

// On Windows the file is named in capitals and printed by the command interpreter.
const ClosingWords ExpectedClosingWords{"PQ35",
                                        "Use command \"type pq35 > prn\" to print the file."};

}  // namespace pq35::testing

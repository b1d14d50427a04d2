// What the closing screen must say on the system the tests are built for.
#pragma once

namespace pq35::testing {

struct ClosingWords {
  const char* reportFileName;  ///< the report file as the closing screen names it
  const char* printAdvice;     ///< its last message, with the command that prints the file
};

/// The words of this system: closing_words_posix.cpp, closing_words_windows.cpp.
extern const ClosingWords ExpectedClosingWords;

}  // namespace pq35::testing

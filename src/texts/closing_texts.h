// The closing screen's words that depend on the system the program runs on: the report file's
// name as the system shows it, and the command that prints it there.
#pragma once

namespace pq35 {

struct ClosingTexts {
  const char* reportFileName;  ///< the report file as the user finds it ("pq35", "PQ35")
  const char* printAdvice;     ///< the whole last message, with the command that prints it
};

/// The texts of this build: closing_texts_posix.cpp (Linux), closing_texts_windows.cpp; a build
/// for another system gives its own file of that name. Each message fits the frame (at most 52
/// characters).
const ClosingTexts& closingTexts();

}  // namespace pq35

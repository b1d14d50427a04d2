// The console without a terminal: keys are the bytes of an input descriptor, and each screen is
// written to an output stream as plain UTF-8 text, 25 lines with trailing blanks trimmed.
#pragma once

#include <array>
#include <cstdio>

#include "console/console.h"

namespace pq35 {

class StreamConsole : public Console {
 public:
  /// Reads keys from `inputDescriptor` and writes screens to `output`.
  StreamConsole(int inputDescriptor, std::FILE* output);

  /// Writes the last screen.
  void finish() override;

  /// A screen as the stream shows it: 25 lines of UTF-8, each ended by '\n'.
  static std::string screenText(const Screen& screen);

 protected:
  std::optional<KeyPress> nextKey() override;
  void screenWillClear() override;

 private:
  void writeScreen();

  int input_;
  std::FILE* output_;
  std::array<char, 4096> buffer_{};
  std::size_t bufferUsed_ = 0;
  std::size_t bufferNext_ = 0;
  bool ended_ = false;
  bool afterCarriageReturn_ = false;
};

}  // namespace pq35

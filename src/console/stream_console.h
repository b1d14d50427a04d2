// The console without a terminal: keys are the bytes of an input descriptor (a function or
// cursor key is byte 0, then its scan code), and each screen is written to an output stream as
// plain UTF-8 text, 25 lines with trailing blanks trimmed.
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
  /// The input ends where the stream ends; a byte 4 is a control byte like any other.
  bool endsInput(const KeyPress&) const override { return false; }
  /// A byte 0 and its scan code inside a line stand as '?': the digits on both sides of them
  /// are never joined into one number.
  bool functionKeysStandInLine() const override { return true; }

 private:
  void writeScreen();
  /// Makes sure an unread byte is in the buffer, reading more when it is used up: waits for
  /// input as long as it takes, or with `waitMilliseconds` 0 or more at most that long. False
  /// when no byte came (the input has ended, or nothing came in time).
  bool fillBuffer(int waitMilliseconds);
  /// After a byte 0: takes the scan code that follows it, if the next byte is one; else 0.
  std::uint8_t takeScanCode();

  /// How long a byte 0 waits for its scan code when the input has nothing more at hand yet.
  static constexpr int ScanCodeWaitMilliseconds = 100;

  int input_;
  std::FILE* output_;
  std::array<char, 4096> buffer_{};
  std::size_t bufferUsed_ = 0;
  std::size_t bufferNext_ = 0;
  bool ended_ = false;
  bool afterCarriageReturn_ = false;
};

}  // namespace pq35

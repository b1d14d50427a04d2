#include "console/stream_console.h"

#include <algorithm>

#include "common/code_page_437.h"
#include "console/input_wait.h"

namespace pq35 {

StreamConsole::StreamConsole(int inputDescriptor, std::FILE* output)
    : input_(inputDescriptor), output_(output) {}

bool StreamConsole::fillBuffer(int waitMilliseconds) {
  if (bufferNext_ < bufferUsed_) {
    return true;
  }
  if (ended_) {
    return false;
  }
  if (waitMilliseconds >= 0 && !waitForInput(input_, waitMilliseconds)) {
    return false;  // nothing came in time; the input goes on all the same
  }
  const long got = readInput(input_, buffer_.data(), buffer_.size());
  if (got <= 0) {
    ended_ = true;  // end of input, or an input that cannot be read: no key comes any more
    return false;
  }
  bufferUsed_ = static_cast<std::size_t>(got);
  bufferNext_ = 0;
  return true;
}

std::optional<KeyPress> StreamConsole::nextKey() {
  if (!fillBuffer(-1)) {
    return std::nullopt;
  }
  auto byte = static_cast<std::uint8_t>(buffer_[bufferNext_++]);
  // A line feed in a piped input is the Enter key, and so is a carriage return; the line feed
  // of a CR LF pair belongs to its carriage return.
  bool lineFeedOfPair = byte == '\n' && afterCarriageReturn_;
  afterCarriageReturn_ = byte == '\r';
  if (lineFeedOfPair) {
    return nextKey();
  }
  if (byte == 0) {
    return KeyPress{0, takeScanCode()};
  }
  return KeyPress{byte == '\n' ? KeyEnter : byte, 0};
}

// A function or cursor key is spelled as byte 0 and, right after it, its PC scan code, as the
// PC keyboard gives it. A byte 0 followed by anything else is such a key on its own, and the
// byte after it is the next key.
std::uint8_t StreamConsole::takeScanCode() {
  if (!fillBuffer(ScanCodeWaitMilliseconds)) {
    return 0;
  }
  auto next = static_cast<std::uint8_t>(buffer_[bufferNext_]);
  if (!isFunctionOrCursorScan(next)) {
    return 0;
  }
  ++bufferNext_;
  return next;
}

std::string StreamConsole::screenText(const Screen& screen) {
  std::string text;
  for (int row = 1; row <= ScreenRows; ++row) {
    std::string bytes = screen.rowBytes(row);
    std::replace(bytes.begin(), bytes.end(), '\0', ' ');
    bytes.erase(bytes.find_last_not_of(' ') + 1);
    text += cp437ToUtf8(bytes);
    text += '\n';
  }
  return text;
}

void StreamConsole::writeScreen() {
  std::string text = screenText(screen());
  // A screen with nothing on it (the blank screen at start) is not worth a page of empty lines.
  if (text.find_first_not_of('\n') == std::string::npos) {
    return;
  }
  std::fwrite(text.data(), 1, text.size(), output_);
  std::fflush(output_);
}

void StreamConsole::screenWillClear() { writeScreen(); }

void StreamConsole::finish() { writeScreen(); }

}  // namespace pq35

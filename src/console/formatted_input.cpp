/*
 * Turns lines from a callback into numbers, one character at a time. peek fetches a line only when
 * the buffer is used up, and take steps past the character peek showed, so a take must follow a
 * successful peek. read skips white space, has scanReal or scanWhole collect a number's text,
 * checks what follows it and only then converts and stores. Unused characters stay in the buffer
 * between calls.
 */
#include "console/formatted_input.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>

namespace pq35 {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Where char is signed, the cast keeps bytes above 127 from reaching isspace as negative values,
// for which its behaviour is undefined.
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// strtoll saturates at the ends of its range, which is what a too long number should give.
long long parseWhole(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

// Where long has 32 bits, 3000000000 becomes 2147483647 instead of losing its high bits.
long clampToLong(long long value) {
  return static_cast<long>(std::clamp<long long>(value, std::numeric_limits<long>::min(),
                                                 std::numeric_limits<long>::max()));
}

}  // namespace

FormattedInput::FormattedInput(std::function<std::optional<std::string>()> nextLine)
    : nextLine_(std::move(nextLine)) {}

std::optional<char> FormattedInput::peek() {
  // A loop, since an empty line from the source holds no character and another must then be
  // fetched.
  while (position_ >= buffer_.size()) {
    if (inputEnded_) {
      return std::nullopt;
    }
    std::optional<std::string> line = nextLine_();
    if (!line) {
      // Remembered so that the source is not called again after it has reported its end.
      inputEnded_ = true;
      return std::nullopt;
    }
    buffer_ = std::move(*line);
    position_ = 0;
  }
  return buffer_[position_];
}

void FormattedInput::discardLine() {
  buffer_.clear();
  position_ = 0;
}

bool FormattedInput::skipWhiteSpace() {
  while (true) {
    std::optional<char> c = peek();
    if (!c) {
      return false;
    }
    if (!isSpace(*c)) {
      return true;
    }
    take();
  }
}

// Takes the longest run of characters that is, or begins, a real number and returns it when it
// is a whole real number; nothing when it is not (the characters are used up all the same).
std::optional<std::string> FormattedInput::scanReal() {
  std::string item;
  auto accept = [&](auto predicate) {
    std::optional<char> c = peek();
    if (c && predicate(*c)) {
      item += *c;
      take();
      return true;
    }
    return false;
  };
  // Characters matched before a mismatch stay used up, while the mismatching one is left unread:
  // "inx" leaves "x".
  auto acceptWord = [&](const char* word) {
    for (const char* w = word; *w != '\0'; ++w) {
      if (!accept([&](char c) { return lower(c) == *w; })) {
        return false;
      }
    }
    return true;
  };
  accept([](char c) { return c == '+' || c == '-'; });
  std::optional<char> first = peek();
  if (first && (lower(*first) == 'i')) {
    if (!acceptWord("inf")) {
      return std::nullopt;
    }
    std::optional<char> next = peek();
    // After "inf" only a further "i" commits to the long form: "info" gives "inf" here and leaves
    // "o" for numberEndsHere to reject.
    if (next && lower(*next) == 'i' && !acceptWord("inity")) {
      return std::nullopt;
    }
    return item;
  }
  if (first && lower(*first) == 'n') {
    return acceptWord("nan") ? std::optional<std::string>(item) : std::nullopt;
  }
  bool digits = false;
  while (accept(isDigit)) {
    digits = true;
  }
  if (accept([](char c) { return c == '.'; })) {
    while (accept(isDigit)) {
      digits = true;
    }
  }
  // A sign or a point alone is no number, while "5." and ".5" both pass, as one digit on either
  // side is enough.
  if (!digits) {
    return std::nullopt;
  }
  if (accept([](char c) { return c == 'e' || c == 'E'; })) {
    accept([](char c) { return c == '+' || c == '-'; });
    bool exponentDigits = false;
    while (accept(isDigit)) {
      exponentDigits = true;
    }
    if (!exponentDigits) {
      return std::nullopt;
    }
  }
  return item;
}

std::optional<std::string> FormattedInput::scanWhole() {
  std::string item;
  std::optional<char> c = peek();
  if (c && (*c == '+' || *c == '-')) {
    item += *c;
    take();
  }
  bool digits = false;
  while ((c = peek()) && isDigit(*c)) {
    item += *c;
    take();
    digits = true;
  }
  if (!digits) {
    return std::nullopt;
  }
  return item;
}

bool FormattedInput::numberEndsHere() {
  std::optional<char> c = peek();
  return !c || isSpace(*c);
}

ReadResult FormattedInput::read(std::initializer_list<NumberTarget> targets) {
  ReadResult result;
  for (const NumberTarget& target : targets) {
    if (!skipWhiteSpace()) {
      result.ended = true;
      return result;
    }
    if (Decimal* const* real = std::get_if<Decimal*>(&target)) {
      std::optional<std::string> item = scanReal();
      // This target and the later ones stay untouched, but those already stored keep their new
      // values and are counted in the result.
      if (!item || !numberEndsHere()) {
        return result;
      }
      **real = *Decimal::fromText(*item);
    } else {
      std::optional<std::string> item = scanWhole();
      if (!item || !numberEndsHere()) {
        return result;
      }
      *std::get<long*>(target) = clampToLong(parseWhole(*item));
    }
    ++result.stored;
  }
  return result;
}

}  // namespace pq35

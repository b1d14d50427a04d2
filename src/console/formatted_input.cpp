#include "console/formatted_input.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <limits>

#include "common/decimal.h"
#include "common/real_text.h"

namespace pq35 {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// strtoll saturates at the ends of its range, which is what a too long number should give.
long long parseWhole(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

long long clampTo(long long value, long long low, long long high) {
  return value < low ? low : (value > high ? high : value);
}

// The nearest value of a real number's text, as strtod gives it in the "C" locale but without
// any locale: the point is always ".". Beyond the type's range, infinity or zero with the
// number's sign.
template <typename Real>
Real parseReal(const std::string& text, const Decimal& exact) {
  const char* first = text.c_str();
  const char* last = first + text.size();
  if (*first == '+') {
    ++first;  // the reading takes a leading minus only
  }
  Real value = 0;
  RealRead parsed = readReal(first, last, value);
  if (parsed.error == std::errc::result_out_of_range) {
    value = exact.isAtLeastOneInMagnitude() ? std::numeric_limits<Real>::infinity() : 0;
    if (exact < Decimal()) {
      value = -value;
    }
  }
  return value;
}

}  // namespace

FormattedInput::FormattedInput(std::function<std::optional<std::string>()> nextLine)
    : nextLine_(std::move(nextLine)) {}

std::optional<char> FormattedInput::peek() {
  while (position_ >= buffer_.size()) {
    if (inputEnded_) {
      return std::nullopt;
    }
    std::optional<std::string> line = nextLine_();
    if (!line) {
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

bool FormattedInput::numberEndsHere(const char* restOfFormat) {
  std::optional<char> c = peek();
  if (!c || isSpace(*c)) {
    return true;
  }
  // The character that the format matches next, if it matches one at all ("%%" matches '%').
  char literal = restOfFormat[0];
  if (literal == '%') {
    literal = restOfFormat[1] == '%' ? '%' : '\0';
  }
  return literal != '\0' && !isSpace(literal) && *c == literal;
}

ReadResult FormattedInput::read(const char* format, std::va_list values) {
  ReadResult result;
  for (const char* f = format; *f != '\0'; ++f) {
    if (isSpace(*f)) {
      skipWhiteSpace();
      continue;
    }
    if (*f != '%' || f[1] == '%') {
      f += (*f == '%') ? 1 : 0;
      std::optional<char> c = peek();
      if (!c) {
        result.ended = true;
        return result;
      }
      if (*c != *f) {
        return result;
      }
      take();
      continue;
    }
    ++f;
    bool isLong = false;
    if (*f == 'l') {
      isLong = true;
      ++f;
    }
    if (*f != 'f' && *f != 'd' && *f != 'D') {
      return result;  // not a conversion this reader knows
    }
    if (!skipWhiteSpace()) {
      result.ended = true;
      return result;
    }
    if (*f == 'f' || *f == 'D') {
      std::optional<std::string> item = scanReal();
      if (!item || !numberEndsHere(f + 1)) {
        return result;
      }
      const Decimal exact = *Decimal::fromText(*item);
      if (*f == 'D') {
        *va_arg(values, Decimal*) = exact;
      } else if (isLong) {
        *va_arg(values, double*) = parseReal<double>(*item, exact);
      } else {
        *va_arg(values, float*) = parseReal<float>(*item, exact);
      }
    } else {
      std::optional<std::string> item = scanWhole();
      if (!item || !numberEndsHere(f + 1)) {
        return result;
      }
      long long value = parseWhole(*item);
      if (isLong) {
        *va_arg(values, long*) = static_cast<long>(clampTo(value, LONG_MIN, LONG_MAX));
      } else {
        *va_arg(values, int*) = static_cast<int>(clampTo(value, INT_MIN, INT_MAX));
      }
    }
    ++result.stored;
  }
  return result;
}

}  // namespace pq35

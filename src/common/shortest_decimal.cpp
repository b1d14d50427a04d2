#include "common/shortest_decimal.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace pq35 {
namespace {

// The significant digits and the decimal exponent of `value` rounded to `digits` digits, as
// printf's "%.*e" gives them: value ~ digits of `significand` x 10^(exponent - digits + 1).
struct Rounded {
  std::int64_t significand = 0;
  int exponent = 0;
};

Rounded roundedTo(float value, int digits) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
  Rounded rounded;
  const char* at = text;
  for (; *at != 'e'; ++at) {
    if (*at >= '0' && *at <= '9') {
      rounded.significand = rounded.significand * 10 + (*at - '0');
    }
  }
  rounded.exponent = std::atoi(at + 1);
  return rounded;
}

// The decimal significand x 10^(exponent - digits + 1) in fixed notation, trailing zeros of the
// fraction dropped.
std::string fixedText(std::int64_t significand, int digits, int exponent) {
  std::string digitText = std::to_string(significand);
  // A carry (9.99 + 0.01) gives one digit more, at one exponent higher.
  if (static_cast<int>(digitText.size()) > digits) {
    exponent += 1;
    digits += 1;
  }
  while (static_cast<int>(digitText.size()) < digits) {
    digitText.insert(digitText.begin(), '0');
  }
  const int wholeDigits = exponent + 1;
  std::string text;
  if (wholeDigits <= 0) {
    text = "0." + std::string(static_cast<std::size_t>(-wholeDigits), '0') + digitText;
  } else if (wholeDigits >= digits) {
    text = digitText + std::string(static_cast<std::size_t>(wholeDigits - digits), '0');
  } else {
    text = digitText.substr(0, static_cast<std::size_t>(wholeDigits)) + "." +
           digitText.substr(static_cast<std::size_t>(wholeDigits));
  }
  // A neighbour below 10...0 has a digit fewer: no leading zero stays before the point.
  while (text.size() > 1 && text[0] == '0' && text[1] != '.') {
    text.erase(0, 1);
  }
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') {
      text.pop_back();
    }
  }
  return text;
}

bool readsBackAs(const std::string& text, float value) {
  return std::strtof(text.c_str(), nullptr) == value;
}

}  // namespace

std::string shortestFixedDecimal(float value) {
  if (value == 0.0f) {
    return "0";
  }
  // Nine significant digits always read back as the same float. For fewer, the nearest decimal
  // of that many digits is tried first, then its neighbours: beside a power of two the float's
  // rounding interval is narrower on one side, so a farther decimal may read back where the
  // nearest does not.
  for (int digits = 1; digits <= 9; ++digits) {
    Rounded rounded = roundedTo(value, digits);
    for (std::int64_t step : {0, -1, 1}) {
      std::int64_t significand = rounded.significand + step;
      if (significand <= 0) {
        continue;
      }
      std::string text = fixedText(significand, digits, rounded.exponent);
      if (readsBackAs(text, value)) {
        return text;
      }
    }
  }
  Rounded rounded = roundedTo(value, 9);
  return fixedText(rounded.significand, 9, rounded.exponent);
}

}  // namespace pq35

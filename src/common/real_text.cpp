#include "common/real_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace pq35 {

// libc++ before version 17 (emscripten's) declares no floating-point to_chars and from_chars;
// libstdc++ says it has them by __cpp_lib_to_chars.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define PQ35_FLOATING_CHARCONV 1
#endif

namespace byPrintf {
namespace {

// `value` rounded to `digits` significant digits, as printf's "%.*e" gives them:
// value ~ significand x 10^(exponent - digits + 1).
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

// A significand of `digits` digits (fewer where it is a neighbour below 10...0, one more
// after a carry) at a decimal exponent, as its digits and the exponent of its first digit.
struct Digits {
  std::string digits;
  int exponent = 0;
};

Digits digitsOf(std::int64_t significand, int digits, int exponent) {
  Digits result{std::to_string(significand), exponent};
  const int length = static_cast<int>(result.digits.size());
  result.exponent += length - digits;
  result.digits.erase(result.digits.find_last_not_of('0') + 1);
  return result;
}

std::string fixedForm(const Digits& number) {
  const int whole = number.exponent + 1;
  const int count = static_cast<int>(number.digits.size());
  if (whole <= 0) {
    return "0." + std::string(static_cast<std::size_t>(-whole), '0') + number.digits;
  }
  if (whole >= count) {
    return number.digits + std::string(static_cast<std::size_t>(whole - count), '0');
  }
  return number.digits.substr(0, static_cast<std::size_t>(whole)) + "." +
         number.digits.substr(static_cast<std::size_t>(whole));
}

std::string exponentForm(const Digits& number) {
  std::string text = number.digits.substr(0, 1);
  if (number.digits.size() > 1) {
    text += "." + number.digits.substr(1);
  }
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "e%c%02d", number.exponent < 0 ? '-' : '+',
                std::abs(number.exponent));
  return text + exponent;
}

bool readsBackAs(const std::string& text, float value) {
  return std::strtof(text.c_str(), nullptr) == value;
}

// The fewest significant digits that read back as `value`, the nearest such where several do.
Digits shortestDigits(float value) {
  // Nine significant digits always read back. For fewer, the nearest decimal of that many digits
  // is tried first, then its neighbours: beside a power of two the float's rounding interval is
  // narrower on one side, so a farther decimal may read back where the nearest does not.
  for (int digits = 1; digits < 9; ++digits) {
    const Rounded rounded = roundedTo(value, digits);
    for (std::int64_t step : {0, -1, 1}) {
      const std::int64_t significand = rounded.significand + step;
      if (significand <= 0) {
        continue;
      }
      Digits candidate = digitsOf(significand, digits, rounded.exponent);
      if (readsBackAs(exponentForm(candidate), value)) {
        return candidate;
      }
    }
  }
  const Rounded rounded = roundedTo(value, 9);
  return digitsOf(rounded.significand, 9, rounded.exponent);
}

}  // namespace

std::string shortestRealText(float value) {
  if (std::isnan(value)) {
    return std::signbit(value) ? "-nan" : "nan";
  }
  if (std::isinf(value)) {
    return value < 0 ? "-inf" : "inf";
  }
  std::string sign = std::signbit(value) ? "-" : "";
  value = std::fabs(value);
  if (value == 0.0f) {
    return sign + "0";
  }
  const Digits shortest = shortestDigits(value);
  // A whole number in fixed form has all its places: the float's own digits, which read back
  // exactly, are as short as any and the nearest.
  const bool whole = shortest.exponent + 1 >= static_cast<int>(shortest.digits.size());
  const std::string fixed = whole ? fixedRealText(value, 0) : fixedForm(shortest);
  const std::string exponent = exponentForm(shortest);
  return sign + (fixed.size() <= exponent.size() ? fixed : exponent);
}

std::string fixedRealText(double value, int decimals) {
  const int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace byPrintf

#ifdef PQ35_FLOATING_CHARCONV

// The shortest text of a float has at most 9 significant digits, a sign, a point and a
// four-character exponent; in fixed form, at most 39 whole digits or 45 zeros after the point.
std::string shortestRealText(float value) {
  char text[64];
  std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
  if (written.ec != std::errc{}) {
    return byPrintf::shortestRealText(value);
  }
  return std::string(text, written.ptr);
}

// A double has at most 309 whole digits; a text that does not fit with its decimals (never for
// the few decimals that the reports show) is written by printf, which needs no fixed buffer.
std::string fixedRealText(double value, int decimals) {
  char text[400];
  std::to_chars_result written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  if (written.ec != std::errc{}) {
    return byPrintf::fixedRealText(value, decimals);
  }
  return std::string(text, written.ptr);
}

#else

std::string shortestRealText(float value) { return byPrintf::shortestRealText(value); }

std::string fixedRealText(double value, int decimals) {
  return byPrintf::fixedRealText(value, decimals);
}

#endif

}  // namespace pq35

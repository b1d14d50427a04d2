// Floating-point numbers to and from text the "C" way in every locale: a point, never a comma.
// Where the C++ library has std::to_chars and std::from_chars for floating point they do the
// work; where it has not (the web build's library), printf and strtod do, whose locale is
// always "C" there. The fallbacks (namespace byPrintf) give the very same texts and values; the
// tests compare them with the library's own.
#pragma once

#include <string>
#include <system_error>

namespace pq35 {

/// The shortest text that reads back as `value`, as std::to_chars(first, last, value) writes it:
/// fixed ("16.05", "2000000") or exponent form ("1e+10"), whichever is shorter, fixed where
/// they are as long.
std::string shortestRealText(float value);

/// `value` rounded to `decimals` places in fixed notation, as printf's "%.*f" in the "C" locale
/// (std::to_chars(first, last, value, std::chars_format::fixed, decimals)).
std::string fixedRealText(double value, int decimals);

/// Where reading a real number stopped and how it went, as std::from_chars_result says it.
struct RealRead {
  const char* end;
  std::errc error;
};

/// Reads a real number from the start of [first, last) as std::from_chars(first, last, value)
/// does: an optional minus, digits with an optional point and exponent, or inf, infinity, nan.
/// On success `value` is the nearest float or double; out of range it is left as it was.
RealRead readReal(const char* first, const char* last, float& value);
RealRead readReal(const char* first, const char* last, double& value);

namespace byPrintf {
std::string shortestRealText(float value);
std::string fixedRealText(double value, int decimals);
RealRead readReal(const char* first, const char* last, float& value);
RealRead readReal(const char* first, const char* last, double& value);
}  // namespace byPrintf

}  // namespace pq35

// Floating-point numbers as text the "C" way in every locale: a point, never a comma. Where the
// C++ library has std::to_chars for floating point it does the work; where it has not (the web
// build's library), printf does, whose locale is always "C" there. The fallbacks (namespace
// byPrintf) give the very same texts; the tests compare them with the library's own.
#pragma once

#include <string>

namespace pq35 {

/// The shortest text that reads back as `value`, as std::to_chars(first, last, value) writes it:
/// fixed ("16.05", "2000000") or exponent form ("1e+10"), whichever is shorter, fixed where
/// they are as long.
std::string shortestRealText(float value);

/// `value` rounded to `decimals` places in fixed notation, as printf's "%.*f" in the "C" locale
/// (std::to_chars(first, last, value, std::chars_format::fixed, decimals)).
std::string fixedRealText(double value, int decimals);

namespace byPrintf {
std::string shortestRealText(float value);
std::string fixedRealText(double value, int decimals);
}  // namespace byPrintf

}  // namespace pq35

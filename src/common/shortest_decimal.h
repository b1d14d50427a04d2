// The shortest decimal that reads back as a given float, written without an exponent.
#pragma once

#include <string>

namespace pq35 {

/// The decimal of fewest significant digits that reads back (rounded to the nearest float) as
/// `value`, the nearest such decimal where several have as few digits, in fixed notation: "16.05",
/// "0.015", "2000000". The same text as std::to_chars(first, last, value, chars_format::fixed),
/// made from printf and strtof alone, which every C library has. `value` must be finite, not
/// negative and below 2^24 (above it, to_chars prefers the float's exact whole digits to
/// rounded ones of the same length).
std::string shortestFixedDecimal(float value);

}  // namespace pq35

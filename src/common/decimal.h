// Exact decimal numbers, kept as they were typed: read from their text, compared and cut to
// hundredths without any rounding, and independent of the locale.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace pq35 {

/// A decimal number held exactly: sign, significant digits and the place of the point, or
/// infinity or NaN. A plain record of fixed size.
class Decimal {
 public:
  /// The most significant digits held. A typed line holds fewer characters, so every typed
  /// number is held exactly; digits beyond these would be dropped (the value cut toward zero).
  static constexpr std::size_t MaxDigits = 128;

  /// Zero.
  constexpr Decimal() = default;
  /// The decimal that a float stands for in the program's own code and tests: the shortest one
  /// that reads back as the same float (1.05f gives 1.05, 150000.13f gives 150000.12).
  Decimal(float value);  // NOLINT(google-explicit-constructor): lengths are written as floats

  /// The number that `text` spells, in the forms that a number is typed in: an optional sign,
  /// digits with an optional point (".5" and "5." too), an optional exponent ("e-3", "E+2");
  /// or "inf", "infinity", "nan" in any case, with an optional sign. Nothing for any other text.
  /// Never depends on the locale: the point is always ".".
  static std::optional<Decimal> fromText(std::string_view text);
  /// The value of a whole number of hundredths.
  static Decimal fromHundredths(std::int64_t hundredths);

  bool isNaN() const { return kind_ == Kind::NaN; }
  bool isInfinite() const { return kind_ == Kind::Infinite; }
  bool isZero() const { return kind_ == Kind::Finite && digitCount_ == 0; }
  /// Whether the value is at least 1 in magnitude (infinity included).
  bool isAtLeastOneInMagnitude() const { return isInfinite() || (!isZero() && exponent_ > 0); }

  /// The value cut toward zero to whole hundredths (16.049999 gives 1604, -0.019 gives -1);
  /// nothing for NaN, infinity and values of 10^16 and more in magnitude.
  std::optional<std::int64_t> truncatedHundredths() const;

  /// The value written out in full ("16.049999", "-0.5", "1e+400" for very large or small ones).
  std::string text() const;

  /// Orders by value; NaN is unordered, -0 equals 0.
  friend std::partial_ordering operator<=>(const Decimal& a, const Decimal& b);
  friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

 private:
  enum class Kind : std::uint8_t { Finite, Infinite, NaN };

  int signum() const;
  std::partial_ordering compareMagnitude(const Decimal& other) const;

  Kind kind_ = Kind::Finite;
  bool negative_ = false;
  /// The value is 0.d1 d2 d3 ... times 10 to this power; d1 is not 0 unless the value is 0.
  std::int64_t exponent_ = 0;
  std::uint8_t digitCount_ = 0;  ///< significant digits held; trailing zeros are dropped
  std::array<char, MaxDigits> digits_{};
};

/// Writes the value as text() gives it.
std::ostream& operator<<(std::ostream& out, const Decimal& value);

}  // namespace pq35

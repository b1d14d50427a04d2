/*
 * Stores a finite number as a sign, decimal digits and an exponent, meaning 0.DIGITS times 10 to
 * the exponent. fromText() and fromHundredths() both leave out leading and trailing zeros and give
 * zero no sign and exponent 0, so one value has one form. The comparison relies on this: it looks
 * at sign, then exponent, then digits. A float is converted through its text, and
 * truncatedHundredths() leads back to whole hundredths.
 */
#include "common/decimal.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "common/real_text.h"

namespace pq35 {
namespace {

// Exponents are kept within this bound while they are read: a number beyond it in magnitude is
// far outside any length, however its digits go on.
constexpr std::int64_t ExponentBound = 1'000'000'000'000'000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `text` is folded, so `word` must be given in lower case.
bool equalsIgnoringCase(std::string_view text, std::string_view word) {
  return text.size() == word.size() && std::equal(text.begin(), text.end(), word.begin(),
                                                  [](char a, char b) { return lower(a) == b; });
}

// Reads the digits of an exponent, saturating at ExponentBound.
std::optional<std::int64_t> readExponent(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // At least one digit must follow the sign, so "1e" and "1e+" are refused.
  if (text.empty() || !std::all_of(text.begin(), text.end(), isDigit)) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  for (char c : text) {
    // Capping at each step also prevents overflow: the largest intermediate value is about 10 to
    // the 16, well within 64 bits.
    value = std::min(ExponentBound, value * 10 + (c - '0'));
  }
  return negative ? -value : value;
}

}  // namespace

// NaN is set directly and carries no sign. Everything else, infinities included, relies on
// shortestRealText() giving text that fromText() accepts, as the result is dereferenced unchecked.
Decimal::Decimal(float value) {
  if (std::isnan(value)) {
    kind_ = Kind::NaN;
    return;
  }
  *this = *fromText(shortestRealText(value));
}

// The whole text must match: spaces or trailing characters give nullopt. "5." and ".5" are
// accepted, "." is not.
std::optional<Decimal> Decimal::fromText(std::string_view text) {
  Decimal result;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    result.negative_ = text[0] == '-';
    text.remove_prefix(1);
  }
  if (equalsIgnoringCase(text, "inf") || equalsIgnoringCase(text, "infinity")) {
    result.kind_ = Kind::Infinite;
    return result;
  }
  if (equalsIgnoringCase(text, "nan")) {
    result.kind_ = Kind::NaN;
    return result;
  }
  std::int64_t exponent = 0;
  // The exponent is split off before the point is looked for, so "1e2.5" fails in readExponent().
  std::size_t mark = text.find_first_of("eE");
  if (mark != std::string_view::npos) {
    std::optional<std::int64_t> written = readExponent(text.substr(mark + 1));
    if (!written) {
      return std::nullopt;
    }
    exponent = *written;
    text = text.substr(0, mark);
  }
  std::size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  auto allDigits = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(), isDigit);
  };
  if ((whole.empty() && fraction.empty()) || !allDigits(whole) || !allDigits(fraction)) {
    return std::nullopt;
  }
  // 0.(whole fraction) times 10 to the length of the whole part, then the leading zeros moved
  // into the exponent and the trailing ones dropped.
  exponent += static_cast<std::int64_t>(whole.size());
  // "0012.50" starts with exponent 4; two leading zeros bring it to 2 and the digits end as 125,
  // so 0.125 times 100. "0.05" goes from 1 to -1 with the digit 5.
  bool leading = true;
  std::size_t significant = 0;  // digits held up to the last one that is not 0
  for (std::string_view part : {whole, fraction}) {
    for (char c : part) {
      if (leading && c == '0') {
        --exponent;
        continue;
      }
      leading = false;
      // Digits beyond MaxDigits are cut off, not rounded. The exponent stays right, as it depends
      // on the place of the first digit.
      if (result.digitCount_ < MaxDigits) {
        result.digits_[result.digitCount_++] = c;
        if (c != '0') {
          significant = result.digitCount_;
        }
      }
    }
  }
  // The trailing zeros held are dropped again, so that equal values hold equal bytes.
  std::fill(result.digits_.begin() + static_cast<std::ptrdiff_t>(significant),
            result.digits_.begin() + result.digitCount_, '\0');
  result.digitCount_ = static_cast<std::uint8_t>(significant);
  // The zeros of "0.00" have counted the exponent down to -2, so it is reset; "-0" likewise loses
  // its sign below.
  result.exponent_ = result.isZero() ? 0 : std::clamp(exponent, -ExponentBound, ExponentBound);
  if (result.isZero()) {
    result.negative_ = false;
  }
  return result;
}

Decimal Decimal::fromHundredths(std::int64_t hundredths) {
  Decimal result;
  result.negative_ = hundredths < 0;
  // Negated as unsigned, because the lowest 64-bit value has no positive counterpart in the signed
  // type.
  std::uint64_t magnitude = result.negative_ ? 0 - static_cast<std::uint64_t>(hundredths)
                                             : static_cast<std::uint64_t>(hundredths);
  std::array<char, 20> reversed{};  // the digits, the last one first
  std::size_t count = 0;
  for (; magnitude > 0; magnitude /= 10) {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
  }
  // 1250 has four digits, giving exponent 2: 0.125 times 100 is 12.5. For 5 it is -1, giving 0.05.
  result.exponent_ = static_cast<std::int64_t>(count) - 2;
  std::size_t trailingZeros = 0;
  while (trailingZeros < count && reversed[trailingZeros] == '0') {
    ++trailingZeros;
  }
  for (std::size_t at = count; at > trailingZeros; --at) {
    result.digits_[result.digitCount_++] = reversed[at - 1];
  }
  if (result.isZero()) {
    result.negative_ = false;
    result.exponent_ = 0;
  }
  return result;
}

// Cuts towards zero: 3.349 gives 334 and -0.019 gives -1. NaN, infinities and values too large
// give nullopt.
std::optional<std::int64_t> Decimal::truncatedHundredths() const {
  if (kind_ != Kind::Finite) {
    return std::nullopt;
  }
  // With exponent -2 the value is still below 0.01, as in 0.00999.
  if (isZero() || exponent_ <= -2) {
    return 0;
  }
  const std::int64_t places = exponent_ + 2;  // digits in front of the cut
  // Any 18 digits fit in 64 signed bits; 19 may not.
  if (places > 18) {
    return std::nullopt;
  }
  std::int64_t hundredths = 0;
  for (std::int64_t at = 0; at < places; ++at) {
    const std::size_t index = static_cast<std::size_t>(at);
    // Places after the last held digit are zeros: 500 holds only 5 with exponent 3, and five
    // places give 50000.
    hundredths = hundredths * 10 + (index < digitCount_ ? digits_[index] - '0' : 0);
  }
  return negative_ ? -hundredths : hundredths;
}

std::string Decimal::text() const {
  const std::string sign = negative_ ? "-" : "";
  if (kind_ == Kind::NaN) {
    return "nan";
  }
  if (kind_ == Kind::Infinite) {
    return sign + "inf";
  }
  if (isZero()) {
    return "0";
  }
  const std::string digits(digits_.data(), digitCount_);
  // Limits the zeros written out, as an exponent may be as large as ExponentBound.
  if (exponent_ > 40 || exponent_ < -40) {
    return sign + "0." + digits + "e" + std::to_string(exponent_);
  }
  if (exponent_ <= 0) {
    return sign + "0." + std::string(static_cast<std::size_t>(-exponent_), '0') + digits;
  }
  const std::size_t whole = static_cast<std::size_t>(exponent_);
  // 500 is the digit 5 and two zeros; 12 gets no point. Only digits left after the whole part, as
  // in 12.5, need one.
  if (digits.size() <= whole) {
    return sign + digits + std::string(whole - digits.size(), '0');
  }
  return sign + digits.substr(0, whole) + "." + digits.substr(whole);
}

int Decimal::signum() const {
  if (isZero()) {
    return 0;
  }
  return negative_ ? -1 : 1;
}

// Both values must be non-zero and not NaN: zero's exponent of 0 would rank it above 0.05, whose
// exponent is -1.
std::partial_ordering Decimal::compareMagnitude(const Decimal& other) const {
  if (isInfinite() || other.isInfinite()) {
    return static_cast<int>(isInfinite()) <=> static_cast<int>(other.isInfinite());
  }
  // The first digit is never 0, so the larger exponent wins: 10 has 2, 9.99 has 1.
  if (exponent_ != other.exponent_) {
    return exponent_ <=> other.exponent_;
  }
  // Same place of the first digit: the digits decide, a shorter run being the smaller, as
  // neither ends in 0. (Spelled out: the web build's C++ library has no
  // lexicographical_compare_three_way.)
  const int common = std::min(digitCount_, other.digitCount_);
  for (int at = 0; at < common; ++at) {
    const auto index = static_cast<std::size_t>(at);
    if (digits_[index] != other.digits_[index]) {
      return digits_[index] <=> other.digits_[index];
    }
  }
  // Reached when one run starts the other: 12 against 125 makes 1.2 less than 1.25.
  return digitCount_ <=> other.digitCount_;
}

std::partial_ordering operator<=>(const Decimal& a, const Decimal& b) {
  if (a.isNaN() || b.isNaN()) {
    return std::partial_ordering::unordered;
  }
  const int sa = a.signum();
  const int sb = b.signum();
  if (sa != sb) {
    return sa <=> sb;
  }
  if (sa == 0) {
    return std::partial_ordering::equivalent;
  }
  std::partial_ordering magnitude = a.compareMagnitude(b);
  // Below zero the order turns round: -5 has the larger magnitude than -3 but is the smaller
  // value.
  return sa > 0 ? magnitude : 0 <=> magnitude;
}

std::ostream& operator<<(std::ostream& out, const Decimal& value) { return out << value.text(); }

}  // namespace pq35

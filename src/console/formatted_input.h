// Number reading as C's scanf does it, over a stream of characters that arrives a line at a time.
#pragma once

#include <cstdarg>
#include <functional>
#include <optional>
#include <string>

namespace pq35 {

/// What one formatted read did.
struct ReadResult {
  int stored = 0;      ///< how many values were converted and stored, in format order
  bool ended = false;  ///< input ended before the format was worked through
};

/// A character stream fed by a line source. Characters that a read does not use stay for the
/// next read, so numbers typed ahead are taken by later reads.
class FormattedInput {
 public:
  /// `nextLine` gives the next line, ended by '\n' unless input ends inside it, or nothing
  /// once input has ended.
  explicit FormattedInput(std::function<std::optional<std::string>()> nextLine);

  /// Works through a scanf format with these directives: white space (skips any white space,
  /// line ends included), "%f" (float*), "%lf" (double*), "%D" (Decimal*: the real number exactly
  /// as typed), "%d" (int*), "%ld" (long*), "%%", and other characters, which must match. Real
  /// numbers are decimal, with "." as the point whatever the locale, an optional sign and an
  /// optional exponent ("+2.5", ".5", "5.", "25e-1"), or "inf", "infinity", "nan" in any case; whole numbers beyond the range of their destination
  /// are stored as the nearest value in range. The first character that a conversion cannot use
  /// stays unread; characters that started a number that did not complete are used up. A number
  /// ends at white space, at the end of input, or at the character that the format matches next;
  /// one glued to any other character ("12,5", "3.5.2", "4x") is not stored: its characters are
  /// used up and the read stops at the character that follows it.
  ReadResult read(const char* format, std::va_list values);

  /// Drops the characters that are left of the line read last.
  void discardLine();

  /// The characters read but not yet used.
  std::string pending() const { return buffer_.substr(position_); }

 private:
  std::optional<char> peek();
  void take() { ++position_; }
  bool skipWhiteSpace();
  std::optional<std::string> scanReal();
  std::optional<std::string> scanWhole();
  /// Whether the number just scanned may end before the next character (see read).
  bool numberEndsHere(const char* restOfFormat);

  std::function<std::optional<std::string>()> nextLine_;
  std::string buffer_;
  std::size_t position_ = 0;
  bool inputEnded_ = false;
};

}  // namespace pq35

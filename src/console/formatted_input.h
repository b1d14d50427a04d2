// Number reading as C's scanf does it, over a stream of characters that arrives a line at a time.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <variant>

#include "common/decimal.h"

namespace pq35 {

/// What one read did.
struct ReadResult {
  int stored = 0;      ///< how many values were converted and stored, in order
  bool ended = false;  ///< input ended before every value was read
};

/// Where a read stores one number: a real number exactly as typed, or a whole number.
using NumberTarget = std::variant<Decimal*, long*>;

/// A character stream fed by a line source. Characters that a read does not use stay for the
/// next read, so numbers typed ahead are taken by later reads.
class FormattedInput {
 public:
  /// `nextLine` gives the next line, ended by '\n' unless input ends inside it, or nothing
  /// once input has ended.
  explicit FormattedInput(std::function<std::optional<std::string>()> nextLine);

  /// Reads one number into each target in turn, as scanf's "%lf" and "%ld" read them, but for
  /// the real number, which is kept exactly as typed: any white space before a number is
  /// skipped, line ends included. Real numbers are decimal, with "." as the point whatever the
  /// locale, an optional sign and an optional exponent ("+2.5", ".5", "5.", "25e-1"), or "inf",
  /// "infinity", "nan" in any case; whole numbers beyond the range of a long are stored as the
  /// nearest value in range. A number ends at white space or at the end of input; one glued to
  /// any other character ("12,5", "3.5.2", "4x") is not stored: its characters are used up and
  /// the read stops at the character that follows it. The first character that cannot begin a
  /// number stays unread; characters that started a number that did not complete are used up.
  ReadResult read(std::initializer_list<NumberTarget> targets);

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
  /// Whether the number just scanned ends here: at white space or at the end of input.
  bool numberEndsHere();

  std::function<std::optional<std::string>()> nextLine_;
  std::string buffer_;
  std::size_t position_ = 0;
  bool inputEnded_ = false;
};

}  // namespace pq35

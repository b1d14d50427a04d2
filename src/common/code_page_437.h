// The PC character set: code page 437 bytes and their Unicode glyphs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pq35 {

/// The Unicode glyph that the PC screen shows for a byte (byte 0 as a blank).
char32_t cp437ToUnicode(std::uint8_t byte);

/// The byte for a printable Unicode character, where code page 437 has one. Control characters
/// have none: their bytes are keys, not glyphs.
std::optional<std::uint8_t> unicodeToCp437(char32_t character);

/// Appends a character in UTF-8.
void appendUtf8(std::string& text, char32_t character);

/// The glyphs of code page 437 bytes, in UTF-8.
std::string cp437ToUtf8(std::string_view bytes);

}  // namespace pq35

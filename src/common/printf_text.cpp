#include "common/printf_text.h"

#include <cstdio>

namespace pq35 {

std::string formatText(const char* format, std::va_list values) {
  // Most texts are short: one formatting into a buffer on the stack does, and only a longer
  // text is formatted a second time into a string of its length.
  char small[256];
  std::va_list copy;
  va_copy(copy, values);
  const int length = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (length <= 0) {
    return {};
  }
  if (static_cast<std::size_t>(length) < sizeof small) {
    return std::string(small, static_cast<std::size_t>(length));
  }
  std::string text(static_cast<std::size_t>(length), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, values);
  return text;
}

std::string printfText(const char* format, ...) {
  std::va_list values;
  va_start(values, format);
  std::string text = formatText(format, values);
  va_end(values);
  return text;
}

}  // namespace pq35

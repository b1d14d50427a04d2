/*
 * Formats in two passes: one measures the text, the next writes it.
 */
#include "common/printf_text.h"

#include <cstdio>

namespace pq35 {

std::string formatText(const char* format, std::va_list values) {
  std::va_list copy;
  // Measuring uses up its list, so `values` is kept for the second pass.
  va_copy(copy, values);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) {
    return {};
  }
  std::string text(static_cast<std::size_t>(length), '\0');
  // The extra 1 lets the terminating null fit.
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

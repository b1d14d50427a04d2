// printf-style formatting into a string, shared by the console and the text files.
#pragma once

#include <cstdarg>
#include <string>

namespace pq35 {

/// The text that vprintf would write for `format` and `values`.
std::string formatText(const char* format, std::va_list values);

}  // namespace pq35

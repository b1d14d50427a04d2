// printf-style formatting into a string, shared by the console and the text files.
#pragma once

#include <cstdarg>
#include <string>

namespace pq35 {

/// The text that vprintf would write for `format` and `values`.
std::string formatText(const char* format, std::va_list values);

/// The text that printf would write for `format` and the values that follow it.
std::string printfText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace pq35

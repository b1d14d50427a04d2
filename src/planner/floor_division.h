// Integer division rounded down and up, for the methods that bound counts by a room that may be
// negative.
#pragma once

#include <cstdint>

namespace pq35 {

/// a / b rounded towards minus infinity; b != 0.
inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

/// a / b rounded towards plus infinity; b != 0.
inline std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); }

}  // namespace pq35

/*
 * Joins two std::random_device draws into one 64-bit seed, or takes the clock's count if the
 * device throws.
 */
#include "files/random_seed.h"

#include <chrono>
#include <exception>
#include <random>

namespace pq35 {

std::uint64_t randomDeviceSeed() {
  try {
    std::random_device source;
    // Widened first, as shifting a 32-bit draw by 32 is undefined.
    return (static_cast<std::uint64_t>(source()) << 32) ^ source();
  } catch (const std::exception&) {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
}

}  // namespace pq35

#include <sys/random.h>

#include <chrono>

#include "files/random_seed.h"

namespace pq35 {

// One system call: std::random_device would first probe the processor for its own random
// instructions, which costs a typical run more than the call.
std::uint64_t randomSeed() {
  std::uint64_t seed = 0;
  if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof seed)) {
    return seed;
  }
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace pq35

/*
 * Hands seeding to the std::random_device version, its clock fallback included.
 */
#include "files/random_seed.h"

namespace pq35 {

std::uint64_t randomSeed() { return randomDeviceSeed(); }

}  // namespace pq35

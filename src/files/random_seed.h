// The seed of the random temporary names.
#pragma once

#include <cstdint>

namespace pq35 {

/// 64 bits from the system's random source, or from the clock where there is none (a bare
/// chroot): a name that can be guessed only lets someone take it first, as creation is exclusive.
std::uint64_t randomSeed();

/// The same from std::random_device, for the platforms without a cheaper call of their own.
std::uint64_t randomDeviceSeed();

}  // namespace pq35

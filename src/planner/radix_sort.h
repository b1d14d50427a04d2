// Ordering keys by some of their bits, a digit of 11 bits a pass.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace pq35 {

/// Keys are ordered by digits of this many bits, as many passes as their values need.
inline constexpr int SortDigitBits = 11;

/// Orders `keys` by their bits from `low` up to `low` + `bits`, stably, through `spare`.
template <typename Key>
void sortByBits(Key* keys, Key* spare, std::size_t n, int low, int bits) {
  constexpr std::size_t Digits = std::size_t{1} << SortDigitBits;
  if (n < 256) {
    std::stable_sort(keys, keys + n, [low](Key a, Key b) { return (a >> low) < (b >> low); });
    return;
  }
  Key* from = keys;
  Key* to = spare;
  for (int shift = low; shift < low + bits; shift += SortDigitBits) {
    std::size_t start[Digits] = {};
    for (std::size_t i = 0; i < n; ++i) {
      ++start[(from[i] >> shift) & (Digits - 1)];
    }
    std::size_t total = 0;
    for (std::size_t& bucket : start) {
      std::size_t size = bucket;
      bucket = total;
      total += size;
    }
    for (std::size_t i = 0; i < n; ++i) {
      to[start[(from[i] >> shift) & (Digits - 1)]++] = from[i];
    }
    std::swap(from, to);
  }
  if (from != keys) {
    std::memcpy(keys, from, n * sizeof(Key));
  }
}

}  // namespace pq35

#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace tolva::text {

// A hash of a few steps for short keys (labels, identifiers): eight bytes at
// a time, mixed so that the low bits, which open-addressing tables use to
// pick a slot, depend on every byte. Not for keys an attacker picks to
// collide on purpose beyond making a table probe longer.
inline std::uint64_t shortHash(std::string_view bytes) {
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
  std::uint64_t hash = bytes.size() * kMultiplier;
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, 8);
    hash = (hash ^ word) * kMultiplier;
    hash ^= hash >> 29;
  }
  if (at < bytes.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, bytes.size() - at);
    hash = (hash ^ word) * kMultiplier;
  }
  hash ^= hash >> 32;
  hash *= kMultiplier;
  return hash ^ (hash >> 29);
}

}  // namespace tolva::text

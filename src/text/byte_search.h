#pragma once
// Finding the first of a few given bytes in a text, sixteen bytes at a time
// where the processor allows. Escaping HTML spends most of its time looking
// for the few bytes that need escaping, which are rare in ordinary text.
// Built with TOLVA_NO_SIMD (CMake: -DTOLVA_SIMD=OFF), every function takes
// its scalar path, so that those are compiled and tested on x86-64 too.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if !defined(TOLVA_NO_SIMD) && (defined(__SSE2__) || defined(_M_X64))
#include <emmintrin.h>
#define TOLVA_BYTE_SEARCH_SSE2 1
#endif

namespace tolva::text {

namespace detail {

// Which bytes are among `Bytes`, for texts too short for a vector.
template <char... Bytes>
inline constexpr std::array<bool, 256> kByteSet = [] {
  std::array<bool, 256> set{};
  ((set[static_cast<unsigned char>(Bytes)] = true), ...);
  return set;
}();

#ifdef TOLVA_BYTE_SEARCH_SSE2
// 0xFF in each lane of `chunk` that holds one of `Bytes`, else 0.
template <char... Bytes>
inline __m128i hitLanes(__m128i chunk) {
  __m128i hits = _mm_setzero_si128();
  ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(Bytes)))), ...);
  return hits;
}

// One bit per byte of the 16 at `at` that is among `Bytes`.
template <char... Bytes>
inline unsigned hitsAt(const char* at) {
  const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  return static_cast<unsigned>(_mm_movemask_epi8(hitLanes<Bytes...>(chunk)));
}

#endif

}  // namespace detail

// The index of the first byte at or after `from` that is one of `Bytes`,
// or text.size() when there is none.
template <char... Bytes>
std::size_t findFirstOf(std::string_view text, std::size_t from) {
  static_assert(sizeof...(Bytes) > 0, "findFirstOf needs at least one byte");
  const char* data = text.data();
  const std::size_t size = text.size();
#ifdef TOLVA_BYTE_SEARCH_SSE2
  if (size >= 16) {
    while (from + 16 <= size) {
      const unsigned mask = detail::hitsAt<Bytes...>(data + from);
      if (mask != 0) return from + static_cast<std::size_t>(std::countr_zero(mask));
      from += 16;
    }
    if (from >= size) return size;
    // The last few bytes: the last sixteen, without those before `from`.
    const std::size_t last = size - 16;
    const unsigned mask = detail::hitsAt<Bytes...>(data + last) >> (from - last);
    return mask != 0 ? from + static_cast<std::size_t>(std::countr_zero(mask)) : size;
  }
#endif
  for (; from < size; ++from) {
    if (detail::kByteSet<Bytes...>[static_cast<unsigned char>(data[from])]) return from;
  }
  return size;
}

// One bit per byte of the sixteen at `at` that is one of `Bytes` (bit 0 for
// the first); all sixteen must be readable.
template <char... Bytes>
unsigned hitsIn16(const char* at) {
#ifdef TOLVA_BYTE_SEARCH_SSE2
  return detail::hitsAt<Bytes...>(at);
#else
  unsigned mask = 0;
  for (unsigned i = 0; i < 16; ++i) {
    if (detail::kByteSet<Bytes...>[static_cast<unsigned char>(at[i])]) mask |= 1u << i;
  }
  return mask;
#endif
}

// How many bytes of `text` are `Byte`.
template <char Byte>
std::size_t countOf(std::string_view text) {
  const char* data = text.data();
  std::size_t count = 0;
  std::size_t at = 0;
#ifdef TOLVA_BYTE_SEARCH_SSE2
  // Each lane counts its matches (a match is -1, subtracted); the lanes are
  // summed before any can overflow.
  const __m128i byte = _mm_set1_epi8(Byte);
  const auto hits = [&](std::size_t offset) {
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + offset)), byte);
  };
  while (at + 16 <= text.size()) {
    __m128i lanes = _mm_setzero_si128();
    // Sixty-four bytes a round while they last (a lane gains at most four),
    // then sixteen.
    for (int round = 0; round < 63 && at + 64 <= text.size(); ++round, at += 64) {
      lanes = _mm_sub_epi8(lanes, _mm_add_epi8(_mm_add_epi8(hits(at), hits(at + 16)),
                                               _mm_add_epi8(hits(at + 32), hits(at + 48))));
    }
    for (int round = 0; round < 3 && at + 16 <= text.size(); ++round, at += 16) {
      lanes = _mm_sub_epi8(lanes, hits(at));
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
  }
#endif
  for (; at < text.size(); ++at) count += data[at] == Byte ? 1 : 0;
  return count;
}

}  // namespace tolva::text

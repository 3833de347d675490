#pragma once
// Finding the first of a few given bytes in a text, sixteen bytes at a time
// where the processor allows. Escaping HTML spends most of its time looking
// for the few bytes that need escaping, which are rare in ordinary text.

#include <bit>
#include <cstddef>
#include <string_view>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TOLVA_BYTE_SEARCH_SSE2 1
#endif

namespace tolva::text {

// The index of the first byte at or after `from` that is one of `Bytes`,
// or text.size() when there is none.
template <char... Bytes>
std::size_t findFirstOf(std::string_view text, std::size_t from) {
  static_assert(sizeof...(Bytes) > 0, "findFirstOf needs at least one byte");
  const char* data = text.data();
  const std::size_t size = text.size();
#ifdef TOLVA_BYTE_SEARCH_SSE2
  while (from + 16 <= size) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
    __m128i hits = _mm_setzero_si128();
    ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(Bytes)))), ...);
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (mask != 0) return from + static_cast<std::size_t>(std::countr_zero(mask));
    from += 16;
  }
#endif
  for (; from < size; ++from) {
    if (((data[from] == Bytes) || ...)) return from;
  }
  return size;
}

}  // namespace tolva::text

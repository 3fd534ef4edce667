// Finding the next of a few bytes in a text, sixteen bytes at a time where the
// machine can: the escaping loops (HTML, string literals) spend most of their
// time on runs that need nothing done.
#pragma once

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellum {

// The position of the first byte at or after `from` that is one of Bytes, or
// `size` when there is none.
template <char... Bytes>
std::size_t find_any_of(const char* text, std::size_t from, std::size_t size) {
  std::size_t i = from;
#if defined(__SSE2__)
  for (; i + 16 <= size; i += 16) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    __m128i hits = _mm_setzero_si128();
    ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(Bytes)))), ...);
    if (int mask = _mm_movemask_epi8(hits)) return i + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  for (; i < size; ++i) {
    if (((text[i] == Bytes) || ...)) return i;
  }
  return size;
}

// Whether the text holds one of Bytes. (std::string_view::find_first_of
// calls memchr over the set for every byte of the text.)
template <char... Bytes>
bool contains_any_of(std::string_view text) {
  return find_any_of<Bytes...>(text.data(), 0, text.size()) != text.size();
}

}  // namespace vellum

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
// `size` when there is none. In a text of sixteen bytes or more, the bytes
// after the last whole block are looked at in the sixteen that end the text.
template <char... Bytes>
[[gnu::always_inline]] inline std::size_t find_any_of(const char* text, std::size_t from, std::size_t size) {
  std::size_t i = from;
#if defined(__SSE2__)
  auto hits_at = [](const char* at) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i hits = _mm_setzero_si128();
    ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(Bytes)))), ...);
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
  };
  for (; i + 16 <= size; i += 16) {
    if (unsigned mask = hits_at(text + i)) return i + static_cast<std::size_t>(__builtin_ctz(mask));
  }
  if (i < size && size >= 16) {
    unsigned mask = hits_at(text + size - 16) >> (16 - (size - i));  // the block starts that far before i
    return mask != 0 ? i + static_cast<std::size_t>(__builtin_ctz(mask)) : size;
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
[[gnu::always_inline]] inline bool contains_any_of(std::string_view text) {
  return find_any_of<Bytes...>(text.data(), 0, text.size()) != text.size();
}

}  // namespace vellum

#include "js_text.h"

#include "unicode/unicode.h"
#include "utils/uninitialized_resize.h"

#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellum::binding {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

std::size_t ascii_prefix(const unsigned char* s, std::size_t n) {
  return unicode::ascii_prefix_length(reinterpret_cast<const char*>(s), n);
}

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The ASCII runs that make up most of our texts go sixteen (or eight) at a
// time; each helper handles what it can and leaves the rest to the caller's
// loop, returning how many it did.

// A length of the text's start that is ASCII: its size when all of it is
// (most texts: ids, links, names), else at most the length of its ASCII
// prefix, found without a call. A short text is read as two overlapping words.
[[gnu::always_inline]] inline std::size_t ascii_start(const unsigned char* s, std::size_t n) {
  auto word = [s](std::size_t at) {
    std::uint64_t w;
    std::memcpy(&w, s + at, 8);
    return w;
  };
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  if (n < 8) {
    unsigned char any = 0;
    for (std::size_t i = 0; i < n; ++i) any |= s[i];
    return any < 0x80 ? n : 0;
  }
  if (n <= 16) return ((word(0) | word(n - 8)) & kHigh) == 0 ? n : 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  auto high = [s](std::size_t at) {
    return _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at)));
  };
  for (; i + 16 <= n; i += 16) {
    if (high(i) != 0) return i;
  }
  return high(n - 16) == 0 ? n : i;
#else
  for (; i + 8 <= n; i += 8) {
    if (word(i) & kHigh) return i;
  }
  return (word(n - 8) & kHigh) == 0 ? n : i;
#endif
}

// Widens the ASCII run at s (at least one byte) into out and returns its
// length. Sixteen bytes go at a time, written whole even where a non-ASCII
// byte ends the run (the caller writes over those units): out has room for a
// unit a byte, so sixteen units fit wherever sixteen bytes remain.
std::size_t widen_ascii_run(const unsigned char* s, std::size_t n, char16_t* out) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
    if (unsigned other = static_cast<unsigned>(_mm_movemask_epi8(bytes))) {
      return i + static_cast<std::size_t>(__builtin_ctz(other));
    }
  }
#endif
  for (; i < n && s[i] < 0x80; ++i) out[i] = s[i];
  return i;
}

// Narrows the ASCII units at the start (at least one) into out and returns how
// many there were. Sixteen units go at a time, written whole even where a
// non-ASCII unit ends the run (the caller writes over those bytes): out has
// room for three bytes a unit, so sixteen bytes fit wherever sixteen units
// remain.
std::size_t narrow_ascii_run(const char16_t* units, std::size_t n, unsigned char* out) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i + 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(a, b));
    __m128i ascii = _mm_packs_epi16(_mm_cmpeq_epi16(_mm_and_si128(a, high), zero),
                                    _mm_cmpeq_epi16(_mm_and_si128(b, high), zero));
    unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(ascii)) & 0xFFFF;
    if (other != 0) return i + static_cast<std::size_t>(__builtin_ctz(other));
  }
#endif
  for (; i < n && units[i] < 0x80; ++i) out[i] = static_cast<unsigned char>(units[i]);
  return i;
}

// The code point of the sequence at s[*i], advancing *i past it; an ill-formed
// sequence gives U+FFFD and advances past its maximal subpart (at least one
// byte), the way V8 and the WHATWG decoder replace.
char32_t decode(const unsigned char* s, std::size_t n, std::size_t* i) {
  std::size_t at = *i;
  unsigned char c = s[at];
  if (c < 0x80) {
    *i = at + 1;
    return c;
  }
  int extra;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    extra = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    extra = 2;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    extra = 3;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    *i = at + 1;
    return kReplacement;
  }
  char32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if (at + k >= n) {
      *i = at + k;
      return kReplacement;
    }
    unsigned char next = s[at + k];
    bool ok = k == 1 ? next >= low && next <= high : continuation(next);
    if (!ok) {
      *i = at + k;
      return kReplacement;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  *i = at + extra + 1;
  return cp;
}

}  // namespace

JsForm js_form(std::string_view utf8) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  std::size_t i = ascii_start(s, n);
  if (i == n) return JsForm{n, false};
  // Every character up to U+00FF is ASCII or C2/C3 and a continuation byte;
  // any other non-ASCII byte starts a character above U+00FF or an ill-formed
  // sequence, whose U+FFFD is above it too.
  std::size_t length = i;
  while (i < n) {
    if (s[i] < 0x80) {
      std::size_t run = ascii_prefix(s + i, n - i);
      length += run;
      i += run;
      continue;
    }
    if ((s[i] & 0xFE) != 0xC2 || i + 1 == n || !continuation(s[i + 1])) return JsForm{n, true};
    length += 1;
    i += 2;
  }
  return JsForm{length, false};
}

std::size_t write_js_form(std::string_view utf8, const JsForm& form, void* out) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  std::size_t i = 0;
  if (!form.two_byte) {
    auto* const begin = static_cast<unsigned char*>(out);
    unsigned char* bytes = begin;
    while (i < n) {
      if (s[i] < 0x80) {
        std::size_t run = ascii_prefix(s + i, n - i);
        std::memcpy(bytes, s + i, run);
        bytes += run;
        i += run;
        continue;
      }
      *bytes++ = static_cast<unsigned char>(((s[i] & 0x03) << 6) | (s[i + 1] & 0x3F));  // C2/C3 here
      i += 2;
    }
    return static_cast<std::size_t>(bytes - begin);
  }
  auto* const begin = static_cast<char16_t*>(out);
  char16_t* units = begin;
  while (i < n) {
    if (s[i] < 0x80) {
      std::size_t run = widen_ascii_run(s + i, n - i, units);
      units += run;
      i += run;
      continue;
    }
    // The characters between ASCII runs: the well-formed two- and three-byte
    // ones (all of the BMP that texts hold) at once, the rest decoded.
    do {
      const unsigned char c = s[i];
      if (c >= 0xC2 && c <= 0xDF && i + 1 < n && continuation(s[i + 1])) {
        *units++ = static_cast<char16_t>(((c & 0x1F) << 6) | (s[i + 1] & 0x3F));
        i += 2;
        continue;
      }
      if ((c & 0xF0) == 0xE0 && i + 2 < n && continuation(s[i + 1]) && continuation(s[i + 2])) {
        const char32_t cp = (char32_t(c & 0x0F) << 12) | (char32_t(s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
        if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
          *units++ = static_cast<char16_t>(cp);
          i += 3;
          continue;
        }
      }
      const char32_t cp = decode(s, n, &i);
      if (cp >= 0x10000) {
        *units++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        *units++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      } else {
        *units++ = static_cast<char16_t>(cp);
      }
    } while (i < n && s[i] >= 0x80);
  }
  return static_cast<std::size_t>(units - begin);
}

std::string utf8_from_utf16(const char16_t* units, std::size_t length) {
  // Written once, into room for the longest it can be: three bytes a unit (a
  // pair's four bytes take two units). What the text does not use is never
  // touched, and no pass counts first.
  std::string out;
  resize_uninitialized(out, 3 * length);
  out.resize(write_utf8_from_utf16(units, length, out.data()));
  return out;
}

std::size_t write_utf8_from_utf16(const char16_t* units, std::size_t length, char* out) {
  auto* const begin = reinterpret_cast<unsigned char*>(out);
  unsigned char* p = begin;
  std::size_t i = 0;
  while (i < length) {
    if (units[i] < 0x80) {
      std::size_t run = narrow_ascii_run(units + i, length - i, p);
      p += run;
      i += run;
      continue;
    }
    // The few non-ASCII characters between ASCII runs, one at a time.
    do {
      char32_t u = units[i++];
      if (u < 0x800) {
        *p++ = static_cast<unsigned char>(0xC0 | (u >> 6));
        *p++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
        continue;
      }
      if (u >= 0xD800 && u <= 0xDBFF && i < length && units[i] >= 0xDC00 && units[i] <= 0xDFFF) {
        char32_t cp = 0x10000 + ((u - 0xD800) << 10) + (units[i++] - 0xDC00);
        *p++ = static_cast<unsigned char>(0xF0 | (cp >> 18));
        *p++ = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
        *p++ = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
        *p++ = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        continue;
      }
      if (u >= 0xD800 && u <= 0xDFFF) u = kReplacement;  // a lone surrogate
      *p++ = static_cast<unsigned char>(0xE0 | (u >> 12));
      *p++ = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
      *p++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
    } while (i < length && units[i] >= 0x80);
  }
  return static_cast<std::size_t>(p - begin);
}

}  // namespace vellum::binding

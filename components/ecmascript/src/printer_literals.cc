#include "printer_literals.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellum::ecmascript::printer_detail {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Writes \uXXXX for the UTF-16 unit at `to`; returns its end.
char* put_unicode_escape(char* to, std::uint32_t unit) {
  const char escape[6] = {'\\', 'u', kHex[(unit >> 12) & 15], kHex[(unit >> 8) & 15], kHex[(unit >> 4) & 15],
                          kHex[unit & 15]};
  std::memcpy(to, escape, 6);
  return to + 6;
}

void append_unicode_escape(Output& out, std::uint32_t unit) {
  out.end_write(put_unicode_escape(out.begin_write(6), unit));
}

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// A surrogate code unit as WTF-8 writes it: ED A0..BF 80..BF. Returns the unit or 0.
std::uint32_t surrogate_at(std::string_view v, std::size_t i) {
  if (i + 2 >= v.size()) return 0;
  auto b1 = static_cast<unsigned char>(v[i + 1]);
  auto b2 = static_cast<unsigned char>(v[i + 2]);
  if (b1 < 0xA0 || b1 > 0xBF || !is_continuation(b2)) return 0;
  return 0xD000u | (std::uint32_t(b1 & 0x3F) << 6) | (b2 & 0x3F);
}

// U+2028 LINE SEPARATOR and U+2029 PARAGRAPH SEPARATOR: E2 80 A8 / A9.
std::uint32_t line_separator_at(std::string_view v, std::size_t i) {
  if (i + 2 >= v.size()) return 0;
  if (static_cast<unsigned char>(v[i + 1]) != 0x80) return 0;
  auto b2 = static_cast<unsigned char>(v[i + 2]);
  if (b2 == 0xA8) return 0x2028;
  if (b2 == 0xA9) return 0x2029;
  return 0;
}

// The bytes a string literal may not hold as they are: control characters,
// '"', '\\' and DEL, and the lead bytes of the only non-ASCII characters that
// are written as escapes (E2 of the line separators, ED of the surrogates).
// Every other non-ASCII byte is written as it is.
constexpr bool is_special(unsigned char c) {
  return c < 0x20 || c == '"' || c == '\\' || c == 0x7F || c == 0xE2 || c == 0xED;
}

constexpr auto kSpecial = [] {
  struct Table {
    bool special[256] = {};
  } table;
  for (int c = 0; c < 256; ++c) table.special[c] = is_special(static_cast<unsigned char>(c));
  return table;
}();

#if defined(__SSE2__)
// A bit per byte of the sixteen in v that is special.
unsigned special_mask(__m128i v) {
  const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v);  // unsigned v <= 0x1F
  const __m128i ascii = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))),
                                     _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)));
  const __m128i lead = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xE2))),
                                    _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xED))));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(control, ascii), lead)));
}
#endif

// The most a byte of the value takes in the literal: four, for \xHH (and a
// line separator's three bytes take six).
constexpr std::size_t kMostPerByte = 4;
// What a write may store past its end: a whole block of sixteen.
constexpr std::size_t kSlack = 16;

[[gnu::always_inline]] inline char* put_pair(char* to, char a, char b) {
  to[0] = a;
  to[1] = b;
  return to + 2;
}

// Where writing goes on after an escape: the end of what was written and the
// value's next byte (returned together, so that the caller's position stays
// in a register).
struct Escaped {
  char* to;
  std::size_t next;
};

// Writes the special byte at `at` (and, for an escaped character, the rest of
// its sequence) at `to`.
[[gnu::noinline]] Escaped put_escape(char* to, std::string_view v, std::size_t at) {
  auto c = static_cast<unsigned char>(v[at]);
  if (c >= 0x80) {
    std::uint32_t unit = c == 0xE2 ? line_separator_at(v, at) : surrogate_at(v, at);
    if (unit == 0) {  // another character of the lead byte, written as it is
      *to = static_cast<char>(c);
      return {to + 1, at + 1};
    }
    return {put_unicode_escape(to, unit), at + 3};  // its two continuation bytes are never special
  }
  switch (c) {
    case '"': return {put_pair(to, '\\', '"'), at + 1};
    case '\\': return {put_pair(to, '\\', '\\'), at + 1};
    case '\n': return {put_pair(to, '\\', 'n'), at + 1};
    case '\r': return {put_pair(to, '\\', 'r'), at + 1};
    case 0:
      // "\0" followed by a digit would read as a legacy octal escape.
      if (at + 1 >= v.size() || v[at + 1] < '0' || v[at + 1] > '9') return {put_pair(to, '\\', '0'), at + 1};
      break;
    default: break;
  }
  const char escape[4] = {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
  std::memcpy(to, escape, 4);
  return {to + 4, at + 1};
}

// The first special byte of a value shorter than sixteen bytes, or its size.
[[gnu::always_inline]] inline std::size_t first_special_short(std::string_view v) {
  std::size_t i = 0;
  while (i < v.size() && !kSpecial.special[static_cast<unsigned char>(v[i])]) ++i;
  return i;
}

// Writes the value's bytes, escaped, at `to`, which has room for kMostPerByte
// bytes a byte and kSlack more, and returns the end. Sixteen bytes are read and
// stored at a time where the machine can: a block with no special byte is
// written with one store, and one with a special byte is stored up to it (the
// bytes after are written over) and read again after its escape. The last
// bytes of a longer value are looked at in the sixteen that end it; a value
// shorter than sixteen bytes goes a byte at a time.
char* put_escaped(char* to, std::string_view v) {
  const char* s = v.data();
  const std::size_t n = v.size();
  std::size_t i = 0;
#if defined(__SSE2__)
  if (n >= 16) {
    while (n - i >= 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to), block);
      const unsigned mask = special_mask(block);
      if (mask == 0) {
        to += 16;
        i += 16;
        continue;
      }
      const auto plain = static_cast<std::size_t>(__builtin_ctz(mask));
      to += plain;
      i += plain;
      if (s[i] == '\n') {  // a paragraph's line break, by far the most common escape
        to = put_pair(to, '\\', 'n');
        ++i;
      } else {
        const Escaped e = put_escape(to, v, i);
        to = e.to;
        i = e.next;
      }
    }
    while (i < n) {
      const std::size_t rest = n - i;
      const unsigned mask = special_mask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 16))) >> (16 - rest);
      const std::size_t plain = mask == 0 ? rest : static_cast<std::size_t>(__builtin_ctz(mask));
      copy_bytes(to, s + i, plain);
      to += plain;
      i += plain;
      if (mask != 0) {
        const Escaped e = put_escape(to, v, i);
        to = e.to;
        i = e.next;
      }
    }
    return to;
  }
#endif
  while (i < n) {
    std::size_t end = i;
    while (end < n && !kSpecial.special[static_cast<unsigned char>(s[end])]) ++end;
    copy_bytes(to, s + i, end - i);
    to += end - i;
    i = end;
    if (i < n) {
      const Escaped e = put_escape(to, v, i);
      to = e.to;
      i = e.next;
    }
  }
  return to;
}

// The literal is written in one pass into room for its longest form: most
// texts have no escape, and one with escapes costs little more.
template <bool kInBraces>
[[gnu::always_inline]] inline void write_string_literal(Output& out, std::string_view v) {
  constexpr std::size_t kBrace = kInBraces ? 1 : 0;
  char* to = out.begin_write(kMostPerByte * v.size() + 2 + 2 * kBrace + kSlack);
  if constexpr (kInBraces) *to++ = '{';
  *to++ = '"';
  if (v.size() < 16 && first_special_short(v) == v.size()) {
    to = Output::put(to, v);
  } else {
    to = put_escaped(to, v);
  }
  *to++ = '"';
  if constexpr (kInBraces) *to++ = '}';
  out.end_write(to);
}

}  // namespace

void append_string_literal(Output& out, std::string_view v) { write_string_literal<false>(out, v); }

void append_string_literal_in_braces(Output& out, std::string_view v) { write_string_literal<true>(out, v); }

std::size_t format_number(double value, char* buf) {
  auto result = std::to_chars(buf, buf + 32, value);
  return static_cast<std::size_t>(result.ptr - buf);
}

bool number_text_needs_parens_before_dot(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if ((c < '0' || c > '9') && c != '_') return false;
  }
  return true;
}

void append_template_raw(Output& out, std::string_view v) {
  const std::size_t n = v.size();
  std::size_t run = 0;
  for (std::size_t i = 0; i < n; ++i) {
    auto c = static_cast<unsigned char>(v[i]);
    std::string_view escape;
    std::uint32_t unit = 0;
    switch (c) {
      case '`': escape = "\\`"; break;
      case '\\': escape = "\\\\"; break;
      case '\r': escape = "\\r"; break;  // a raw CR would be read back as LF
      case '$':
        if (i + 1 < n && v[i + 1] == '{') escape = "\\$";
        break;
      case 0xED: unit = surrogate_at(v, i); break;
      default: break;
    }
    if (escape.empty() && unit == 0) continue;
    out.append(v.data() + run, i - run);
    if (unit != 0) {
      append_unicode_escape(out, unit);
      i += 2;
    } else {
      out.append(escape);
    }
    run = i + 1;
  }
  out.append(v.data() + run, n - run);
}

void append_jsx_text(Output& out, std::string_view v) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    char c = v[i];
    if (c != '{' && c != '}' && c != '<' && c != '>' && c != '&') continue;
    out.append(v.data() + run, i - run);
    out.append("{\"", 2);
    out.push_back(c);
    out.append("\"}", 2);
    run = i + 1;
  }
  out.append(v.data() + run, v.size() - run);
}

#if defined(__SSE2__)
namespace {

// The bytes of a value shorter than sixteen in a register, as one or two
// loads that may overlap, each within the value; the rest are zero, which
// no test here looks for.
[[gnu::always_inline]] inline __m128i short_bytes(const char* s, std::size_t n) {
  std::uint64_t head = 0;
  std::uint64_t tail = 0;
  if (n >= 8) {
    std::memcpy(&head, s, 8);
    std::memcpy(&tail, s + n - 8, 8);
  } else if (n >= 4) {
    std::uint32_t first, last;
    std::memcpy(&first, s, 4);
    std::memcpy(&last, s + n - 4, 4);
    head = first;
    tail = last;
  } else if (n > 0) {
    head = std::uint64_t(static_cast<unsigned char>(s[0])) | std::uint64_t(static_cast<unsigned char>(s[n / 2])) << 8 |
           std::uint64_t(static_cast<unsigned char>(s[n - 1])) << 16;
  }
  return _mm_set_epi64x(static_cast<long long>(tail), static_cast<long long>(head));
}

}  // namespace
#endif

void append_jsx_attribute_string(Output& out, std::string_view v) {
  // The value is copied as it is looked at, after the place of its opening
  // quote, which is known once the whole value has been seen.
  const char* s = v.data();
  const std::size_t n = v.size();
  char* const open = out.begin_write(n + 2 + kSlack);
  char* const body = open + 1;
  bool has_double = false, has_single = false, has_other = false;
#if defined(__SSE2__)
  if (n >= 16) {
    // Sixteen bytes at a time; the last sixteen overlap the ones before, which
    // only finds the same bytes again.
    __m128i doubles = _mm_setzero_si128(), singles = _mm_setzero_si128(), others = _mm_setzero_si128();
    auto look = [&](std::size_t at) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(body + at), bytes);
      doubles = _mm_or_si128(doubles, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')));
      singles = _mm_or_si128(singles, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\'')));
      others = _mm_or_si128(others, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('&')));
    };
    for (std::size_t i = 0; i + 16 <= n; i += 16) look(i);
    look(n - 16);
    has_double = _mm_movemask_epi8(doubles) != 0;
    has_single = _mm_movemask_epi8(singles) != 0;
    has_other = _mm_movemask_epi8(others) != 0;
  } else
#endif
  {
    copy_bytes(body, s, n);
#if defined(__SSE2__)
    // Looked at in the value's own bytes, not in the copy: a load of the
    // copy right after its stores waits for them.
    const __m128i bytes = short_bytes(s, n);
    has_double = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'))) != 0;
    has_single = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\''))) != 0;
    has_other = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('&'))) != 0;
#else
    for (char c : v) {
      if (c == '"') has_double = true;
      else if (c == '\'') has_single = true;
      else if (c == '&') has_other = true;
    }
#endif
  }
  if (!has_other && (!has_double || !has_single)) {
    const char quote = has_double ? '\'' : '"';
    *open = quote;
    body[n] = quote;
    out.end_write(body + n + 1);
    return;
  }
  // Nothing written above is kept.
  out.push_back('{');
  append_string_literal(out, v);
  out.push_back('}');
}

}  // namespace vellum::ecmascript::printer_detail

#include "printer_literals.h"

#include <charconv>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellum::ecmascript::printer_detail {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void append_hex_escape(Output& out, unsigned char c) {
  char buf[4] = {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
  out.append(buf, 4);
}

void append_unicode_escape(Output& out, std::uint32_t unit) {
  char buf[6] = {'\\', 'u', kHex[(unit >> 12) & 15], kHex[(unit >> 8) & 15], kHex[(unit >> 4) & 15], kHex[unit & 15]};
  out.append(buf, 6);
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
// A bit per byte of the sixteen at s that is special.
int special_mask(const char* s) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(0x1F)), v);  // unsigned v <= 0x1F
  const __m128i ascii = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))),
                                     _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)));
  const __m128i lead = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xE2))),
                                    _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xED))));
  return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(control, ascii), lead));
}
#endif

// Writes the special byte at i with the plain bytes before it (from run on)
// and returns where the plain bytes go on.
[[gnu::always_inline]] inline std::size_t escape_at(Output& out, std::string_view v, std::size_t run, std::size_t i) {
  auto c = static_cast<unsigned char>(v[i]);
  if (c >= 0x80) {
    std::uint32_t unit = c == 0xE2 ? line_separator_at(v, i) : surrogate_at(v, i);
    if (unit == 0) return run;  // another character of the lead byte is written as it is
    out.append(v.data() + run, i - run);
    append_unicode_escape(out, unit);
    return i + 3;  // its two continuation bytes are never special
  }
  out.append(v.data() + run, i - run);
  switch (c) {
    case '"': out.append("\\\"", 2); break;
    case '\\': out.append("\\\\", 2); break;
    case '\n': out.append("\\n", 2); break;
    case '\r': out.append("\\r", 2); break;
    case 0:
      // "\0" followed by a digit would read as a legacy octal escape.
      if (i + 1 < v.size() && v[i + 1] >= '0' && v[i + 1] <= '9') append_hex_escape(out, 0);
      else out.append("\\0", 2);
      break;
    default: append_hex_escape(out, c); break;
  }
  return i + 1;
}

// The escapes of a text from its first special byte on: the text's plain
// bytes are found sixteen at a time where the machine can and written in runs,
// the last few bytes of a longer text read with the sixteen that end it.
[[gnu::noinline]] void append_escaped(Output& out, std::string_view v, std::size_t first) {
  const char* s = v.data();
  const std::size_t n = v.size();
  std::size_t run = 0;
#if defined(__SSE2__)
  if (n >= 16) {
    std::size_t block = first & ~std::size_t(15);
    if (block + 16 > n) block = n - 16;  // the first special byte lies in the last sixteen
    for (unsigned mask = static_cast<unsigned>(special_mask(s + block)) >> (first - block); mask != 0;
         mask &= mask - 1) {
      run = escape_at(out, v, run, first + static_cast<std::size_t>(__builtin_ctz(mask)));
    }
    block += 16;
    for (; block + 16 <= n; block += 16) {
      for (unsigned mask = static_cast<unsigned>(special_mask(s + block)); mask != 0; mask &= mask - 1) {
        run = escape_at(out, v, run, block + static_cast<std::size_t>(__builtin_ctz(mask)));
      }
    }
    if (block < n) {
      // The bytes before `block` in the last sixteen were looked at already.
      const unsigned seen = static_cast<unsigned>(16 - (n - block));
      for (unsigned mask = static_cast<unsigned>(special_mask(s + n - 16)) >> seen; mask != 0; mask &= mask - 1) {
        run = escape_at(out, v, run, block + static_cast<std::size_t>(__builtin_ctz(mask)));
      }
    }
    out.append(s + run, n - run);
    return;
  }
#endif
  for (std::size_t i = first; i < n; ++i) {
    if (kSpecial.special[static_cast<unsigned char>(s[i])]) run = escape_at(out, v, run, i);
  }
  out.append(s + run, n - run);
}

// The first special byte of a text, or its size when it has none.
[[gnu::always_inline]] inline std::size_t first_special(const char* s, std::size_t n) {
#if defined(__SSE2__)
  if (n >= 16) {
    std::size_t block = 0;
    for (; block + 16 <= n; block += 16) {
      if (int mask = special_mask(s + block)) return block + static_cast<std::size_t>(__builtin_ctz(mask));
    }
    if (block == n) return n;
    const unsigned seen = static_cast<unsigned>(16 - (n - block));
    if (unsigned mask = static_cast<unsigned>(special_mask(s + n - 16)) >> seen) {
      return block + static_cast<std::size_t>(__builtin_ctz(mask));
    }
    return n;
  }
#endif
  for (std::size_t i = 0; i < n; ++i) {
    if (kSpecial.special[static_cast<unsigned char>(s[i])]) return i;
  }
  return n;
}

// Most texts need no escape: they are written with their quotes (and, for a
// JSX child, its braces) at once.
template <bool kInBraces>
[[gnu::always_inline]] inline void write_string_literal(Output& out, std::string_view v) {
  constexpr std::size_t kBrace = kInBraces ? 1 : 0;
  const std::size_t first = first_special(v.data(), v.size());
  if (first == v.size()) {
    char* to = out.begin_write(v.size() + 2 + 2 * kBrace);
    if constexpr (kInBraces) *to++ = '{';
    *to++ = '"';
    to = Output::put(to, v);
    *to++ = '"';
    if constexpr (kInBraces) *to++ = '}';
    out.end_write(to);
    return;
  }
  if constexpr (kInBraces) out.append("{\"", 2);
  else out.push_back('"');
  append_escaped(out, v, first);
  if constexpr (kInBraces) out.append("\"}", 2);
  else out.push_back('"');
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

void append_jsx_attribute_string(Output& out, std::string_view v) {
  bool has_double = false, has_single = false, has_other = false;
#if defined(__SSE2__)
  if (v.size() >= 16) {
    // Sixteen bytes at a time; the last sixteen overlap the ones before, which
    // only finds the same bytes again.
    __m128i doubles = _mm_setzero_si128(), singles = _mm_setzero_si128(), others = _mm_setzero_si128();
    auto look = [&](const char* at) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      doubles = _mm_or_si128(doubles, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')));
      singles = _mm_or_si128(singles, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\'')));
      others = _mm_or_si128(others, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('&')));
    };
    for (std::size_t i = 0; i + 16 <= v.size(); i += 16) look(v.data() + i);
    look(v.data() + v.size() - 16);
    has_double = _mm_movemask_epi8(doubles) != 0;
    has_single = _mm_movemask_epi8(singles) != 0;
    has_other = _mm_movemask_epi8(others) != 0;
  } else
#endif
  {
    for (char c : v) {
      if (c == '"') has_double = true;
      else if (c == '\'') has_single = true;
      else if (c == '&') has_other = true;
    }
  }
  if (!has_other && !has_double) {
    out.push_back('"');
    out.append(v);
    out.push_back('"');
  } else if (!has_other && !has_single) {
    out.push_back('\'');
    out.append(v);
    out.push_back('\'');
  } else {
    out.push_back('{');
    append_string_literal(out, v);
    out.push_back('}');
  }
}

}  // namespace vellum::ecmascript::printer_detail

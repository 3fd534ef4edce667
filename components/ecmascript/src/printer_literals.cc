#include "printer_literals.h"

#include <charconv>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellum::ecmascript::printer_detail {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void append_hex_escape(std::string& out, unsigned char c) {
  char buf[4] = {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
  out.append(buf, 4);
}

void append_unicode_escape(std::string& out, std::uint32_t unit) {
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

// The first byte from i on that a string literal may not hold as it is: a
// control character, '"', '\\', DEL, or any non-ASCII byte (of which only
// line separators and surrogates are escaped). Sixteen bytes at a time where
// the machine can.
std::size_t next_special(const char* s, std::size_t i, std::size_t n) {
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(0x20);
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i del = _mm_set1_epi8(0x7F);
  for (; i + 16 <= n; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    // Signed: bytes from 0x80 on are negative, so below the space too.
    __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(v, space), _mm_cmpeq_epi8(v, quote)),
                                   _mm_or_si128(_mm_cmpeq_epi8(v, backslash), _mm_cmpeq_epi8(v, del)));
    if (int mask = _mm_movemask_epi8(special)) return i + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  for (; i < n; ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') return i;
  }
  return n;
}

}  // namespace

void append_string_literal(std::string& out, std::string_view v) {
  out.push_back('"');
  const std::size_t n = v.size();
  std::size_t run = 0;
  for (std::size_t i = next_special(v.data(), 0, n); i < n; i = next_special(v.data(), i + 1, n)) {
    auto c = static_cast<unsigned char>(v[i]);
    std::size_t consumed = 1;
    if (c >= 0x80) {
      std::uint32_t unit = 0;
      if (c == 0xE2) unit = line_separator_at(v, i);
      else if (c == 0xED) unit = surrogate_at(v, i);
      if (unit == 0) continue;  // any other non-ASCII character is written as it is
      out.append(v.data() + run, i - run);
      append_unicode_escape(out, unit);
      consumed = 3;
    } else {
      out.append(v.data() + run, i - run);
      switch (c) {
        case '"': out.append("\\\"", 2); break;
        case '\\': out.append("\\\\", 2); break;
        case '\n': out.append("\\n", 2); break;
        case '\r': out.append("\\r", 2); break;
        case 0:
          // "\0" followed by a digit would read as a legacy octal escape.
          if (i + 1 < n && v[i + 1] >= '0' && v[i + 1] <= '9') append_hex_escape(out, 0);
          else out.append("\\0", 2);
          break;
        default: append_hex_escape(out, c); break;
      }
    }
    i += consumed - 1;
    run = i + 1;
  }
  out.append(v.data() + run, n - run);
  out.push_back('"');
}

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

void append_template_raw(std::string& out, std::string_view v) {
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

void append_jsx_text(std::string& out, std::string_view v) {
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

void append_jsx_attribute_string(std::string& out, std::string_view v) {
  bool has_double = false, has_single = false, has_other = false;
  for (char c : v) {
    if (c == '"') has_double = true;
    else if (c == '\'') has_single = true;
    else if (c == '&') has_other = true;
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

// Character classes of JSX names and whitespace, and the way failure messages
// describe a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "unicode/unicode.h"

namespace vellum::markdown {

inline constexpr char32_t kMdxEndOfFile = static_cast<char32_t>(-1);

// Inline, as the scanners ask them of every character of a tag and nearly all are ASCII.
inline bool mdx_is_name_start(char32_t c) { return unicode::is_identifier_start(c); }  // ID_Start, `$`, `_`
// ID_Continue, `$`, `_`, `-`, ZWNJ, ZWJ
inline bool mdx_is_name_continue(char32_t c) { return c == '-' || unicode::is_identifier_part(c); }
// White_Space (line endings included)
inline bool mdx_is_whitespace(char32_t c) {
  if (c < 0x80) return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  return c != kMdxEndOfFile && unicode::is_white_space(c);
}

// The code point at pos (kMdxEndOfFile past the end); *length is its byte length.
inline char32_t mdx_code_point(std::string_view text, std::size_t pos, std::size_t* length) {
  if (pos >= text.size()) {
    *length = 0;
    return kMdxEndOfFile;
  }
  unsigned char byte = static_cast<unsigned char>(text[pos]);
  if (byte < 0x80) {
    *length = 1;
    return byte;
  }
  return unicode::decode_utf8(text, pos, length);
}

// "`!` (U+0021)", "`` ` `` (U+0060)" or "U+0020": how messages show a character.
std::string mdx_character_form(char32_t c);
// "end of file", or "character " + the form.
std::string mdx_found_description(char32_t c);

}  // namespace vellum::markdown

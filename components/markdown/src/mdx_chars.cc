#include "mdx_chars.h"

#include <cstdio>

#include "unicode/unicode.h"

namespace vellum::markdown {

bool mdx_is_name_start(char32_t c) { return unicode::is_identifier_start(c); }

bool mdx_is_name_continue(char32_t c) { return c == '-' || unicode::is_identifier_part(c); }

bool mdx_is_whitespace(char32_t c) {
  if (c < 0x80) return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  return c != kMdxEndOfFile && unicode::is_white_space(c);
}

char32_t mdx_code_point(std::string_view text, std::size_t pos, std::size_t* length) {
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

std::string mdx_character_form(char32_t c) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
  if (c == '`') return std::string("`` ` `` (") + hex + ")";
  if (c > 0x20 && c < 0x7F) return std::string("`") + static_cast<char>(c) + "` (" + hex + ")";
  return hex;
}

std::string mdx_found_description(char32_t c) {
  if (c == kMdxEndOfFile) return "end of file";
  return "character " + mdx_character_form(c);
}

}  // namespace vellum::markdown

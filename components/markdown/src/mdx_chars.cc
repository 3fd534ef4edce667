/*
 * Formats a character for failure messages; the found description wraps the plain form.
 */
#include "mdx_chars.h"

#include <cstdio>

namespace vellum::markdown {

std::string mdx_character_form(char32_t c) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
  if (c == '`') return std::string("`` ` `` (") + hex + ")";
  if (c > 0x20 && c < 0x7F) return std::string("`") + static_cast<char>(c) + "` (" + hex + ")";
  return hex;
}

std::string mdx_found_description(char32_t c) {
  // Tested first, because the marker is no code point and would print as U+FFFFFFFF.
  if (c == kMdxEndOfFile) return "end of file";
  return "character " + mdx_character_form(c);
}

}  // namespace vellum::markdown
